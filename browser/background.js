// The context-menu entries: each opens the popup page for the address in a
// small window of its own, where it is shortened as in the toolbar's popup.
"use strict";

const api = globalThis.browser ?? globalThis.chrome;

api.runtime.onInstalled.addListener(() => {
  api.contextMenus.create({ id: "shorten-link", title: "用 Quorvel 缩短此链接", contexts: ["link"] });
  api.contextMenus.create({ id: "shorten-page", title: "用 Quorvel 缩短本页地址", contexts: ["page"] });
});

api.contextMenus.onClicked.addListener((info, tab) => {
  const address = info.menuItemId === "shorten-link" ? info.linkUrl : info.pageUrl || (tab && tab.url);
  if (!address) return;
  const page = api.runtime.getURL("popup.html") + "?address=" + encodeURIComponent(address);
  api.windows.create({ url: page, type: "popup", width: 420, height: 560 });
});
