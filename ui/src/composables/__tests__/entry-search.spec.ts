import { describe, expect, it } from 'vitest';
import type { HostEntry } from '../../types/models';
import { filterEntries } from '../entry-search';

const entry = (id: string, ip: string, hostname: string, comment = ''): HostEntry => ({
  id,
  ip,
  hostname,
  comment,
  enabled: true,
});

const ENTRIES = [
  entry('a', '127.0.0.1', 'localhost'),
  entry('b', '10.0.0.1', 'API.Example.com', 'staging box'),
  entry('c', '::1', 'ip6-localhost', 'Loopback'),
  entry('d', '10.0.0.2', 'db1internal', '<b>db</b>'),
  entry('e', '192.168.0.9', 'v1.test'),
];

const ids = (entries: readonly HostEntry[]) => entries.map((found) => found.id);

describe('filterEntries', () => {
  it.each([
    ['matches the IP', '10.0.0', ['b', 'd']],
    ['matches an IP in the middle', '.0.', ['a', 'b', 'd', 'e']],
    ['matches the host name without regard to case', 'example', ['b']],
    ['lower-cases the query', 'LOOPBACK', ['c']],
    ['matches the comment', 'box', ['b']],
    ['keeps list order', 'localhost', ['a', 'c']],
    ['takes a dot literally', '1.', ['e']],
    ['does not trim: one blank matches only texts holding a blank', ' ', ['b']],
    ['finds markup characters as text', '<b>', ['d']],
    ['finds nothing', 'nowhere', []],
  ])('%s', (_case, query, expected) => {
    expect(ids(filterEntries(ENTRIES, query))).toEqual(expected);
  });

  it('gives back the list itself for an empty query', () => {
    expect(filterEntries(ENTRIES, '')).toBe(ENTRIES);
  });
});
