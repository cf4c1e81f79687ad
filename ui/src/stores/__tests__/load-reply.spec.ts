import { describe, expect, it } from 'vitest';
import { entry, group } from '../../test/fixtures';
import { readLoadReply } from '../load-reply';

describe('readLoadReply', () => {
  const on = group('a', 'Work', true, [entry('a.test')]);
  const off = group('b', 'Ads');

  it.each([
    ['a current file and nothing taken in', { adoptedHostsFileChanges: false, hostsFileCurrent: true }, null, true],
    ['a file that lacks what the list renders', { adoptedHostsFileChanges: false, hostsFileCurrent: false }, null, false],
    ['changes taken in from outside', { adoptedHostsFileChanges: true, hostsFileCurrent: false }, 'Work', false],
    ['a reply that does not say', {}, null, true],
  ])('reads %s', (_case, report, adoptedGroupName, hostsFileCurrent) => {
    const outcome = readLoadReply([{ ...on, ...report }, off]);
    expect(outcome.adoptedGroupName).toBe(adoptedGroupName);
    expect(outcome.hostsFileCurrent).toBe(hostsFileCurrent);
    // The list keeps plain group records; a group without a report stays the same object.
    expect(outcome.groups).toEqual([on, off]);
    expect(outcome.groups[1]).toBe(off);
  });
});
