import { ElMessage } from 'element-plus';
import 'element-plus/es/components/message/style/css';
import { t } from '../i18n';

/** Says that the hosts file, changed by another program, was kept as the named backup before it was written. */
export function announceOutsideEditKept(backup: string): void {
  ElMessage.warning({ message: t('header.outsideEditKept', { name: backup }), duration: 10_000 });
}
