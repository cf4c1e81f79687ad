import { invoke } from './index';

// The application has one window; built-in window commands address it by its label.
const WINDOW_LABEL = 'main';

function windowCommand(command: string): Promise<void> {
  return invoke<void>(`plugin:window|${command}`, { label: WINDOW_LABEL });
}

/** The built-in window commands the page uses. */
export const appWindow = {
  startDragging: () => windowCommand('start_dragging'),
  minimize: () => windowCommand('minimize'),
  toggleMaximize: () => windowCommand('toggle_maximize'),
  hide: () => windowCommand('hide'),
};
