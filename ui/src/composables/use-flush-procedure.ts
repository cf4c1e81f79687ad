import { useHostsStore } from '../stores/hosts';
import { announceOutcome } from './announce-outcome';

/** Flushes the DNS cache and tells the user how it went; the flush's own output is not shown. */
export function useFlushProcedure() {
  const hosts = useHostsStore();
  return () => announceOutcome(hosts.flushDns(), 'dns.flushSuccess', 'dns.flushError');
}
