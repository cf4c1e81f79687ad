import { ElMessageBox } from 'element-plus';
import 'element-plus/es/components/message-box/style/css';
import { t } from '../../i18n';

/** Asks whether to delete the named group; resolves true on OK. The name is shown as text. */
export async function confirmGroupDelete(name: string): Promise<boolean> {
  try {
    await ElMessageBox.confirm(t('sidebar.deleteConfirm', { name }), t('sidebar.deleteConfirmTitle'), {
      type: 'warning',
      confirmButtonText: t('common.confirm'),
      cancelButtonText: t('common.cancel'),
      confirmButtonClass: 'el-button--danger',
    });
    return true;
  } catch {
    return false;
  }
}
