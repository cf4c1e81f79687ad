import { ElMessage } from 'element-plus';
import 'element-plus/es/components/message/style/css';
import { t } from '../i18n';

/** Says that the named group took in changes made to the hosts file outside the program. */
export function announceAdoption(groupName: string): void {
  ElMessage.info(t('header.reloadAdopted', { name: groupName }));
}
