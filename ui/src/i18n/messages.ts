import type zhCN from './locales/zh-CN';

/** The shape every locale's table must have: the zh-CN table's keys, all texts. */
export type Messages = typeof zhCN;

export interface MessageTree {
  [name: string]: string | MessageTree;
}
