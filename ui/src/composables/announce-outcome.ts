import { ElMessage } from 'element-plus';
import 'element-plus/es/components/message/style/css';
import { t } from '../i18n';

/**
 * Waits for `work` and shows a short success or error message with the text of a fixed key. The
 * failure itself is not passed on: the message is how the user learns of it.
 */
export async function announceOutcome(work: Promise<unknown>, successKey: string, failureKey: string): Promise<void> {
  try {
    await work;
  } catch {
    ElMessage.error(t(failureKey));
    return;
  }
  ElMessage.success(t(successKey));
}
