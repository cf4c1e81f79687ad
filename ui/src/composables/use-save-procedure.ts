import { ElMessage } from 'element-plus';
import 'element-plus/es/components/message/style/css';
import { t } from '../i18n';
import { useHostsStore } from '../stores/hosts';

/** Writes the hosts file and tells the user how it went; the status bar shows the failure text. */
export function useSaveProcedure() {
  const hosts = useHostsStore();
  return async function save(): Promise<void> {
    try {
      await hosts.saveHosts();
      ElMessage.success(t('header.saveSuccess'));
    } catch {
      ElMessage.error(t('header.saveFailed'));
    }
  };
}
