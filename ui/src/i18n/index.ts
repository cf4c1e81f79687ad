import { readonly, ref } from 'vue';
import { translate, type Placeholders } from './translate';
import { translations } from './translations';

const currentLocale = ref('zh-CN');

/** The current locale, read only; every text on screen follows it. */
export const locale = readonly(currentLocale);

/** Makes any text the current locale; one without a table shows every key as it stands. */
export function setLocale(name: string): void {
  currentLocale.value = name;
}

export function t(key: string, placeholders?: Placeholders): string {
  const name = currentLocale.value;
  const table = Object.hasOwn(translations, name) ? translations[name] : undefined;
  return translate(table, key, placeholders);
}
