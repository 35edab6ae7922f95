#!/usr/bin/env node
// Solid type: the time to build the model of a 200-zita document against the time for the same
// document's distinct zita alone (in the same run), and the size of the document's GLB. A zita
// that occurs many times is extruded once, so the ratio stays well under the ratio of counts.
// Figures are printed; the script never fails a build.
//
//   node bench/solid-build.mjs        (after scripts/build.sh; TULONDO_GENERATED_DIR to override)

import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const repoRoot = resolve(import.meta.dirname, '..');
const generatedDir = resolve(process.env.TULONDO_GENERATED_DIR || resolve(repoRoot, 'build/generated'));

// The glTF writer reads its binary output back through a FileReader, which Node lacks.
globalThis.FileReader ??= class {
  readAsArrayBuffer(blob) {
    blob.arrayBuffer().then((buffer) => {
      this.result = buffer;
      this.onload?.();
      this.onloadend?.();
    });
  }
};

// The modules are TypeScript: bundled with the bundler Vite brings, into a folder under build/
// so that three.js and opentype.js resolve from node_modules.
async function loadModules() {
  const { rolldown } = await import('rolldown');
  const dir = join(repoRoot, 'build', 'bench-solid');
  mkdirSync(dir, { recursive: true });
  const entry = join(dir, 'entry.ts');
  writeFileSync(
    entry,
    ['core/index.ts', 'export/solid/font.ts', 'export/solid/model.ts', 'export/solid/exporters.ts', 'export/solid/presets.ts']
      .map((m) => `export * from ${JSON.stringify(join(repoRoot, 'app', m))};`)
      .join('\n'),
  );
  try {
    const bundle = await rolldown({ input: entry, external: [/wasm-url/, /^three/, /^opentype/], logLevel: 'silent' });
    const file = join(dir, 'solid.mjs');
    await bundle.write({ file, format: 'esm' });
    await bundle.close();
    return await import(pathToFileURL(file).href);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const m = await loadModules();
await m.loadCore(readFileSync(join(generatedDir, 'core/tulondo-core.wasm')));
const fontBytes = readFileSync(join(generatedDir, 'fonts/MandombeSingle.ttf'));
const font = m.parseSolidFont(fontBytes.buffer.slice(fontBytes.byteOffset, fontBytes.byteOffset + fontBytes.byteLength));

// A document of 200 zita drawn from everyday words, as a letter would be.
const words = ['mbote', 'ya', 'ngai', 'nkundi', 'kiese', 'kiaku', 'malembe', 'tata', 'mama', 'nzambi', 'luzolo', 'mpimpa'];
let latin = '';
let k = 0;
while ([...m.mandombeText(latin)].filter((ch) => ch.codePointAt(0) >= 0xe030).length < 200) {
  latin += (latin ? ' ' : '') + words[(k * 7 + 3) % words.length];
  k++;
}
const glyphs = [...m.mandombeText(latin)].filter((ch) => ch.codePointAt(0) >= 0xe030).slice(0, 200).join('');
const distinct = [...new Set(glyphs)].join('');

function time(text, runs) {
  const samples = [];
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    const group = m.buildSolidModel(font, text, 0.3, m.FINISHES[0]);
    samples.push(performance.now() - t0);
    m.disposeSolidModel(group);
  }
  samples.sort((a, b) => a - b);
  return samples[Math.floor(samples.length / 2)];
}

time(glyphs, 3); // warm-up
const full = time(glyphs, 15);
const alone = time(distinct, 15);
const glb = await m.glbFile(m.buildSolidModel(font, glyphs, 0.3, m.FINISHES[0]));
const { obj } = m.objFiles(m.buildSolidModel(font, glyphs, 0.3, m.FINISHES[0]), 'bench');

console.log(`document: ${[...glyphs].length} zita, ${[...distinct].length} distinct`);
console.log(`build, 200 zita:        median ${full.toFixed(1)} ms`);
console.log(`build, distinct alone:  median ${alone.toFixed(1)} ms`);
console.log(`ratio:                  ${(full / alone).toFixed(2)}x  (target < 2x)`);
console.log(`GLB size:               ${(glb.byteLength / 1024).toFixed(1)} KB`);
console.log(`OBJ size:               ${(obj.length / 1024).toFixed(1)} KB`);
