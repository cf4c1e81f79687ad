import enUS from './locales/en-US';
import zhCN from './locales/zh-CN';
import type { MessageTree } from './messages';

export const translations: Record<string, MessageTree> = {
  'zh-CN': zhCN,
  'en-US': enUS,
};
