import type { MessageTree } from './messages';

export type Placeholders = Record<string, unknown>;

function hasOwn(value: unknown, name: string): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && Object.hasOwn(value, name);
}

/**
 * Looks a dotted key up in one locale's table. Gives the key itself when the table lacks it
 * or it names a group; fills only the first `{name}` of each placeholder given.
 */
export function translate(table: MessageTree | undefined, key: string, placeholders: Placeholders = {}): string {
  let node: unknown = table;
  for (const part of key.split('.')) {
    if (!hasOwn(node, part)) return key;
    node = node[part];
  }
  if (typeof node !== 'string') return key;
  let text = node;
  for (const [name, value] of Object.entries(placeholders)) {
    // A replacer function keeps "$&" and the like in values literal.
    text = text.replace(`{${name}}`, () => String(value));
  }
  return text;
}
