const DARK_QUERY = '(prefers-color-scheme: dark)';

/** Whether the system asks for a dark colour scheme right now. */
export function systemPrefersDark(): boolean {
  return window.matchMedia(DARK_QUERY).matches;
}

/** Whether a theme setting means dark now: "dark", or any setting but "light" on a dark system. */
export function themeIsDark(theme: string): boolean {
  return theme === 'dark' || (theme !== 'light' && systemPrefersDark());
}

/** Calls `onChange` whenever the system colour scheme changes. */
export function watchSystemColorScheme(onChange: () => void): void {
  window.matchMedia(DARK_QUERY).addEventListener('change', onChange);
}

/** Switches the widget kit's dark theme on or off (its marker is the `dark` class on <html>). */
export function setDarkTheme(on: boolean): void {
  document.documentElement.classList.toggle('dark', on);
}
