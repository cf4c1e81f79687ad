import 'element-plus/theme-chalk/base.css';
import 'element-plus/theme-chalk/dark/css-vars.css';
import { createPinia } from 'pinia';
import { createApp } from 'vue';
import App from './App.vue';
import './styles/base.css';

// Element Plus is not installed as a whole (the full kit is about 1 MB of script and 360 kB of
// styles to parse at every start). Each file imports the components it uses from 'element-plus'
// together with their styles, e.g. `import { ElButton } from 'element-plus'` and
// `import 'element-plus/es/components/button/style/css'`.
createApp(App).use(createPinia()).mount('#app');
