// The one way to the desktop program: native messaging to quorvel-native-host.
// The extension never talks to the network itself.
"use strict";

const QUORVEL_HOST = "io.github.quorvel.quorvel";
const extensionApi = globalThis.browser ?? globalThis.chrome;

class HostMissing extends Error {}

// Sends one request on a port opened for this page, and resolves with the
// reply that carries the same id. Rejects with HostMissing when the browser
// cannot start the host.
class QuorvelHost {
  constructor() {
    this.port = extensionApi.runtime.connectNative(QUORVEL_HOST);
    this.waiting = new Map();
    this.nextId = 1;
    this.port.onMessage.addListener((reply) => {
      const pending = this.waiting.get(reply.id);
      if (pending) {
        this.waiting.delete(reply.id);
        pending.resolve(reply);
      } else if (reply.type === "error") {
        this.failAll(new Error(reply.error));
      }
    });
    this.port.onDisconnect.addListener((port) => {
      const error = (port && port.error) || extensionApi.runtime.lastError;
      const text = error ? error.message : "";
      this.failAll(/not found|not installed|forbidden|no such native application/i.test(text) ? new HostMissing(text) : new Error(text || "Quorvel 本机程序已退出"));
    });
  }

  failAll(error) {
    for (const pending of this.waiting.values()) pending.reject(error);
    this.waiting.clear();
    this.closed = error;
  }

  request(message) {
    if (this.closed) return Promise.reject(this.closed);
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.port.postMessage({ ...message, id });
    });
  }
}
