// A JavaScript library for emscripten's link: the random device that its
// file system sets up when the module starts, made to look for the
// platform's random numbers only when first read. Under Node the first look
// at globalThis.crypto loads Node's web crypto, a few milliseconds that
// every first open would pay for a device the package never reads.
mergeInto(LibraryManager.library, {
  $getRandomDevice: function() {
    var device;
    return function() {
      if (!device) {
        if (typeof crypto == 'object' && typeof crypto['getRandomValues'] == 'function') {
          var randomBuffer = new Uint8Array(1);
          device = function() { crypto.getRandomValues(randomBuffer); return randomBuffer[0]; };
        } else {
          abort('randomDevice');
        }
      }
      return device();
    };
  },
});
