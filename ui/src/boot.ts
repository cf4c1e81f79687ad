import { requestConfig } from './stores/config-request';

// The page's start script: it carries only the command bridge, so that the first command leaves
// before Vue, the widget kit and their styles have loaded and run; the application follows.
requestConfig();
void import('./main');
