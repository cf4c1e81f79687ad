import { afterEach, describe, expect, it } from 'vitest';
import { setLocale, t } from '..';
import { translate } from '../translate';

const table = {
  header: { save: 'Save' },
  sidebar: { deleteConfirm: 'Delete group "{name}"?' },
  table: { entries: '{count} entries' },
  statusBar: { entriesActive: '{enabled} / {total} entries active' },
  twice: { text: '{name} and {name}' },
};

describe('translate', () => {
  it.each([
    ['a text', 'header.save', undefined, 'Save'],
    ['a group', 'header', undefined, 'header'],
    ['a name the group lacks', 'header.missing', undefined, 'header.missing'],
    ['a key under a text', 'header.save.more', undefined, 'header.save.more'],
    ['an inherited member', 'header.toString', undefined, 'header.toString'],
    ['an empty key', '', undefined, ''],
    ['a placeholder', 'sidebar.deleteConfirm', { name: 'Dev' }, 'Delete group "Dev"?'],
    ['a number placeholder', 'table.entries', { count: 3 }, '3 entries'],
    ['two placeholders', 'statusBar.entriesActive', { enabled: 1, total: 4 }, '1 / 4 entries active'],
    ['a placeholder twice', 'twice.text', { name: 'A' }, 'A and {name}'],
    ['a placeholder the text lacks', 'header.save', { name: 'A' }, 'Save'],
    ['a value with replacement patterns', 'sidebar.deleteConfirm', { name: "$& $' $1" }, `Delete group "$& $' $1"?`],
  ])('%s', (_case, key, placeholders, expected) => {
    expect(translate(table, key, placeholders)).toBe(expected);
  });

  it('gives every key back without a table', () => {
    expect(translate(undefined, 'header.save')).toBe('header.save');
  });
});

describe('t', () => {
  afterEach(() => setLocale('zh-CN'));

  it.each([
    ['zh-CN', '佩柯Hosts v1.2.0'],
    ['en-US', 'Pelko Hosts v1.2.0'],
    ['fr-FR', 'app.title'],
    ['toString', 'app.title'],
  ])('looks app.title up in %s', (name, expected) => {
    setLocale(name);
    expect(t('app.title')).toBe(expected);
  });
});
