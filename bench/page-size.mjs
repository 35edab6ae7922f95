// Prints the size of what the page loads before its first render: the scripts and style sheet
// named by index.html, raw and Brotli-compressed (quality 11), and beside them the wasm module.
// Usage: node bench/page-size.mjs [dist folder]   (default build/dist)
import { readFileSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const dist = resolve(process.argv[2] || process.env.TULONDO_DIST_DIR || 'build/dist');
const html = readFileSync(join(dist, 'index.html'), 'utf8');
const brotli = (buf) =>
  brotliCompressSync(buf, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;

const refs = [...html.matchAll(/(?:src|href)="\.\/(assets\/[^"]+\.(?:js|css))"/g)].map((m) => m[1]);
let jsRaw = 0;
let jsBr = 0;
for (const ref of refs) {
  const buf = readFileSync(join(dist, ref));
  const br = brotli(buf);
  if (ref.endsWith('.js')) {
    jsRaw += buf.length;
    jsBr += br;
  }
  console.log(`${ref.padEnd(40)} ${kb(buf.length).padStart(10)} raw ${kb(br).padStart(10)} brotli`);
}
for (const f of readdirSync(join(dist, 'assets')).filter((f) => f.endsWith('.wasm'))) {
  const buf = readFileSync(join(dist, 'assets', f));
  console.log(`${('assets/' + f).padEnd(40)} ${kb(buf.length).padStart(10)} raw ${kb(brotli(buf)).padStart(10)} brotli (not counted)`);
}
console.log(`initial JavaScript: ${kb(jsRaw)} raw, ${kb(jsBr)} brotli (budget 120 KB)`);
