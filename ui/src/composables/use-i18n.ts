import { locale, setLocale, t } from '../i18n';

/** Translation lookup for views; texts re-render when the locale changes. */
export function useI18n() {
  return { t, locale, setLocale };
}
