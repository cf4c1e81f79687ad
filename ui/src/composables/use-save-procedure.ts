import { useHostsStore } from '../stores/hosts';
import { announceOutcome } from './announce-outcome';

/** Writes the hosts file and tells the user how it went; the status bar shows the failure text. */
export function useSaveProcedure() {
  const hosts = useHostsStore();
  return () => announceOutcome(hosts.saveHosts(), 'header.saveSuccess', 'header.saveFailed');
}
