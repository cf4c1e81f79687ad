import type { Messages } from '../messages';

const enUS: Messages = {
  app: {
    title: 'Pelko Hosts v1.2.0',
  },
  header: {
    saveSuccess: 'Hosts file saved',
    saveFailed: 'Save failed',
  },
};

export default enUS;
