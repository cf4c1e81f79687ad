import { t } from '../i18n';

/** How the native side ends the text of an error where the system refused access. */
const RIGHTS_NOTE = '; administrator rights are needed';

/** Whether the failure came from the system refusing access. */
export function needsAdministratorRights(errorText: string): boolean {
  return errorText.endsWith(RIGHTS_NOTE);
}

/** The error text as shown: the native side's note on rights in the page's language. */
export function withRightsNoteTranslated(errorText: string): string {
  if (!needsAdministratorRights(errorText)) return errorText;
  return errorText.slice(0, -RIGHTS_NOTE.length) + t('statusBar.rightsNeeded');
}
