// The page side of the bridge, injected at document start into the application's own
// top frame only. It carries this run's invoke key; the native side refuses every
// message without it. The page reaches it through window.__PELORA_INTERNALS__
// (frontend/src/native/bridge.ts).
(function () {
  'use strict';
  if (window.__PELORA_INTERNALS__) return;

  var KEY = __PELORA_KEY__;
  var OS = __PELORA_OS__;
  var handler = window.webkit.messageHandlers.pelora;
  var listeners = new Map(); // event name -> Map(id -> handler)
  var channels = new Map(); // channel id -> handler
  var nextId = 1;

  // Answers come as a JSON envelope so that a rejection can be any JSON value (an
  // account error is an object), which the reply channel itself cannot carry. The native
  // side hands the envelope over as the reply's error message: plain text, which needs no
  // script context there, so it arrives however long the command ran and whatever the web
  // view did with its contexts meanwhile. A reply that resolves, or any text that is not an
  // envelope, is the web view's own answer for a lost reply: the command may have run.
  var NO_ANSWER = 'no answer reached the page; the command may have run';
  function settle(error) {
    var text = error && typeof error.message === 'string' ? error.message : '';
    if (text.lastIndexOf('{"ok":', 0) !== 0) throw NO_ANSWER;
    var envelope = JSON.parse(text);
    if (envelope.ok) return envelope.value;
    throw envelope.error;
  }
  function lost() {
    throw NO_ANSWER;
  }

  var internals = {
    os: OS,
    // Channels and other objects with toJSON reach the native side as plain JSON.
    invoke: function (cmd, args) {
      var plain = args === undefined ? {} : JSON.parse(JSON.stringify(args));
      return handler.postMessage({ cmd: String(cmd), key: KEY, args: plain }).then(lost, settle);
    },
    listen: function (name, fn) {
      var id = nextId++;
      if (!listeners.has(name)) listeners.set(name, new Map());
      listeners.get(name).set(id, fn);
      return id;
    },
    unlisten: function (name, id) {
      var byId = listeners.get(name);
      if (byId) byId.delete(id);
    },
    emit: function (name, payload) {
      var byId = listeners.get(name);
      if (!byId) return;
      Array.from(byId.values()).forEach(function (fn) {
        try {
          fn({ event: name, payload: payload });
        } catch (error) {
          console.error('[bridge] listener of ' + name + ' failed', error);
        }
      });
    },
    registerChannel: function (fn) {
      var id = nextId++;
      channels.set(id, fn);
      return id;
    },
    unregisterChannel: function (id) {
      channels.delete(id);
    },
    channel: function (id, message) {
      var fn = channels.get(id);
      if (fn) fn(message);
    },
  };
  Object.defineProperty(window, '__PELORA_INTERNALS__', { value: Object.freeze(internals) });
})();
