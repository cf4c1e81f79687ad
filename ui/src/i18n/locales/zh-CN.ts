export default {
  app: {
    title: '佩柯Hosts v1.2.0',
  },
  header: {
    saveSuccess: 'hosts 文件已保存',
    saveFailed: '保存失败',
  },
};
