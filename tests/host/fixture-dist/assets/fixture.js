// Stand-in page script: shows that module scripts run and that WebAssembly compiles under the
// host's content security policy.
const root = document.getElementById("root");
root.textContent = "Tulondo fixture page";
window.fixtureModule = "ran";
// The smallest valid module: the magic number and version 1.
WebAssembly.compile(new Uint8Array([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00])).then(
  () => { window.fixtureWasm = "compiled"; },
  (error) => { window.fixtureWasm = String(error); },
);
