// Tells Emscripten that the module's `tulondo.inflate_raw` import is provided: the page gives it
// (app/core/inflate.ts), since the module is built without Emscripten's JavaScript.
mergeInto(LibraryManager.library, {
  inflate_raw: function () {},
});
