import { ElMessage } from 'element-plus';
import 'element-plus/es/components/message/style/css';
import { errorText } from '../bridge/error-text';
import { t } from '../i18n';
import { useHostsStore } from '../stores/hosts';
import { needsAdministratorRights } from './administrator-rights';

/**
 * Writes the hosts file and tells the user how it went: a refusal that needs administrator rights
 * says so, and a save that first kept someone else's edit of the file as a backup names it. The
 * status bar shows the failure text.
 */
export function useSaveProcedure() {
  const hosts = useHostsStore();
  return async (): Promise<void> => {
    let outsideEditBackup: string | null;
    try {
      outsideEditBackup = await hosts.saveHosts();
    } catch (failure) {
      ElMessage.error(t(needsAdministratorRights(errorText(failure)) ? 'header.saveFailedNoRights' : 'header.saveFailed'));
      return;
    }
    if (outsideEditBackup === null) {
      ElMessage.success(t('header.saveSuccess'));
    } else {
      ElMessage.warning({ message: t('header.saveKeptOutsideEdit', { name: outsideEditBackup }), duration: 10_000 });
    }
  };
}
