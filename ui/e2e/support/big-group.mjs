// Hosts-format text of a group the size of a real blocklist, for tests and benchmarks.
export const BIG_GROUP_ENTRIES = 100_000;

export function bigGroupHostname(index) {
  return `block-${index}.ads.test`;
}

/** The lines of one group named `name`, between the markers that make it a group of its own. */
export function bigGroupText(name, count = BIG_GROUP_ENTRIES) {
  const lines = [`# @group ${name}`];
  for (let index = 0; index < count; index += 1) lines.push(`0.0.0.0 ${bigGroupHostname(index)}`);
  lines.push('# @end', '');
  return lines.join('\n');
}
