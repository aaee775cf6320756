// The toolbar's popup, and the page the context-menu entries open with
// ?address=: shortens one address through Quorvel and shows the link, what
// its check found, a copy button and the QR code.
"use strict";

const page = {
  address: document.getElementById("address"),
  service: document.getElementById("service"),
  result: document.getElementById("result"),
  shortLink: document.getElementById("short-link"),
  copy: document.getElementById("copy"),
  check: document.getElementById("check"),
  checkMark: document.getElementById("check-mark"),
  checkWords: document.getElementById("check-words"),
  qr: document.getElementById("qr"),
  status: document.getElementById("status"),
};

const CHECK_SHOWN = {
  matches: ["✓", "已核对：短链指向这个地址"],
  cannot_tell: ["?", "未能核对"],
  leads_elsewhere: ["!", "短链指向其他地址"],
};

const HOST_MISSING_TEXT =
  "未找到 Quorvel 本机程序。请安装 Quorvel 软件包，或在终端运行 quorvel-cli browser install，然后重新打开此窗口。";

function say(text, problem = false) {
  page.status.textContent = text;
  page.status.classList.toggle("problem", problem);
}

async function addressToShorten() {
  const given = new URLSearchParams(location.search).get("address");
  if (given) return given;
  const [tab] = await extensionApi.tabs.query({ active: true, currentWindow: true });
  return tab && tab.url ? tab.url : "";
}

function showCheck(check) {
  page.check.className = check ? check.outcome : "";
  if (!check) {
    page.checkMark.textContent = "";
    page.checkWords.textContent = "未核对";
    return;
  }
  const [mark, words] = CHECK_SHOWN[check.outcome] ?? ["?", check.outcome];
  page.checkMark.textContent = mark;
  const detail = check.outcome === "leads_elsewhere" ? check.target : check.reason;
  page.checkWords.textContent = detail ? `${words}：${detail}` : words;
}

function showLink(reply) {
  page.result.hidden = false;
  page.shortLink.value = reply.short_link;
  showCheck(reply.check);
  // As a picture, not as markup: the SVG can run nothing in the page.
  page.qr.hidden = !reply.qr_svg;
  if (reply.qr_svg) page.qr.src = "data:image/svg+xml;charset=utf-8," + encodeURIComponent(reply.qr_svg);
  say(`已由 ${reply.service.name} 缩短`);
}

async function shorten(host, address) {
  page.result.hidden = true;
  say("正在缩短…");
  const reply = await host.request({ type: "shorten", address, service: Number(page.service.value) });
  if (reply.ok) showLink(reply);
  else say(`未能缩短：${reply.error}`, true);
}

async function fillServices(host) {
  const reply = await host.request({ type: "services" });
  if (!reply.ok) throw new Error(reply.error);
  const { service: remembered } = await extensionApi.storage.local.get("service");
  for (const service of reply.services) {
    const option = new Option(`${service.number}. ${service.name}`, String(service.number));
    option.dataset.name = service.name;
    option.selected = service.name === remembered;
    page.service.add(option);
  }
  page.service.disabled = false;
}

async function main() {
  const address = await addressToShorten();
  page.address.textContent = address;
  if (!/^https?:\/\//i.test(address)) {
    say("这一页没有可以缩短的网址（只缩短 http 和 https 地址）。", true);
    return;
  }
  const host = new QuorvelHost();
  try {
    await fillServices(host);
    page.service.addEventListener("change", () => {
      const chosen = page.service.selectedOptions[0];
      extensionApi.storage.local.set({ service: chosen.dataset.name });
      shorten(host, address).catch(showFailure);
    });
    await shorten(host, address);
  } catch (error) {
    showFailure(error);
  }
}

function showFailure(error) {
  if (error instanceof HostMissing) say(HOST_MISSING_TEXT, true);
  else say(`Quorvel 出错：${error.message}`, true);
}

page.copy.addEventListener("click", async () => {
  try {
    await navigator.clipboard.writeText(page.shortLink.value);
    say("短链已复制");
  } catch (error) {
    say(`未能复制：${error.message}`, true);
  }
});

main();
