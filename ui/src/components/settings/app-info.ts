// The application's identity as the About panel shows it. APP_VERSION is the build's product
// version; REPOSITORY_URL comes from the page build (VITE_REPOSITORY_URL) and is empty unless the
// build names the repository.
export const APP_NAME = 'Pelko Hosts';
export const APP_VERSION: string = __APP_VERSION__;
export const APP_VERSION_CODE = 5;
export const REPOSITORY_URL: string = import.meta.env.VITE_REPOSITORY_URL ?? '';
export const ONLINE_UPDATE_ENABLED = true;
