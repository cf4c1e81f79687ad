// The update notification and dialog. Everything in them that came from the update service
// (version, changelog) is placed as text, never as markup.
import { ElMessage, ElMessageBox } from 'element-plus';
import 'element-plus/es/components/message/style/css';
import 'element-plus/es/components/message-box/style/css';
import { h, render, type ShallowRef } from 'vue';
import { t } from '../../i18n';
import './update-prompts.css';
import type { UpdateCheckResult } from '../../types/models';
import UpdateNotification from './UpdateNotification.vue';

/** What the notification on screen shows, and the reply a click on it opens. */
export interface UpdateNotice {
  text: string;
  reply: UpdateCheckResult;
}

/**
 * Shows the notification for whatever `notice` holds, in the bottom-right corner until its close
 * mark is used; it re-renders in place when `notice` changes and calls `onClosed` once closed.
 */
export function showUpdateNotification(
  notice: Readonly<ShallowRef<UpdateNotice | null>>,
  open: (reply: UpdateCheckResult) => void,
  onClosed: () => void,
): void {
  const host = document.createElement('div');
  document.body.appendChild(host);
  const closed = () => {
    render(null, host);
    host.remove();
    onClosed();
  };
  render(h(UpdateNotification, { notice, onOpen: open, onClosed: closed }), host);
}

function dialogMessage(result: UpdateCheckResult) {
  const intro = t('update.dialogContent', { version: result.latestVersion ?? '' });
  if (!result.changelog) return h('div', intro);
  return h('div', [
    intro,
    h('br'),
    h('br'),
    h('span', { class: 'update-changelog' }, `${t('update.changelog')}: ${result.changelog}`),
  ]);
}

/**
 * Asks whether to open the download page of `result`; on yes opens it with `openUrl`, or
 * warns when the result names none.
 */
export async function askToDownload(result: UpdateCheckResult, openUrl: (url: string) => Promise<void>): Promise<void> {
  try {
    await ElMessageBox.confirm(dialogMessage(result), t('update.dialogTitle'), {
      type: 'warning',
      confirmButtonText: t('update.download'),
      cancelButtonText: t('common.cancel'),
      customClass: 'update-dialog',
    });
  } catch {
    return; // cancelled or closed
  }
  if (!result.updateUrl) {
    ElMessage.warning(t('update.noUrl'));
    return;
  }
  try {
    await openUrl(result.updateUrl);
  } catch {
    ElMessage.error(t('update.openFailed'));
  }
}
