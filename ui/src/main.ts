import 'element-plus/theme-chalk/base.css';
import 'element-plus/theme-chalk/dark/css-vars.css';
import { provideGlobalConfig } from 'element-plus';
import zhCn from 'element-plus/es/locale/lang/zh-cn';
import { createPinia } from 'pinia';
import { createApp } from 'vue';
import App from './App.vue';
import './styles/base.css';

// Element Plus is not installed as a whole (the full kit is about 1 MB of script and 360 kB of
// styles to parse at every start). Each file imports the components it uses from 'element-plus'
// together with their styles, e.g. `import { ElButton } from 'element-plus'` and
// `import 'element-plus/es/components/button/style/css'`.
const pinia = createPinia();
const app = createApp(App).use(pinia);
// The kit's own texts stay Chinese whatever locale the page shows; message boxes opened outside
// any view read the global setting.
provideGlobalConfig({ locale: zhCn }, app, true);
app.mount('#app');
