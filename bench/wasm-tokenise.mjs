#!/usr/bin/env node
// Tokenise throughput of the page's wasm script engine, in Node:
//   - through the raw C interface (text copied in, packed records out),
//   - through app/core (records turned into glyph token objects),
//   - the time to re-tokenise a 100 KB document through app/core,
//   - and updateTokens after a one-character edit of a 200,000-character document, as the Write
//     screen does on every keystroke.
// The corpus (about 1 MB of UTF-8, Kikongo-like) is generated here from a fixed seed. Figures
// are printed; the script never fails a build.
//
//   node bench/wasm-tokenise.mjs        (after scripts/build.sh; TULONDO_GENERATED_DIR to override)

import { existsSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { loadAppCore } from './lib/app-core.mjs';
import { brotliCompressSync, constants as zlib } from 'node:zlib';

const repoRoot = resolve(import.meta.dirname, '..');
const generatedDir = resolve(
  process.env.TULONDO_GENERATED_DIR || resolve(repoRoot, 'build/generated'),
);
const wasmPath = join(generatedDir, 'core/tulondo-core.wasm');

// Syllables weighted towards those of running Kikongo text, with capitals, codas, accents,
// punctuation and line breaks sprinkled in (the same recipe as the native benchmark).
const SYLLABLES = [
  'ba', 'ka', 'na', 'ma', 'ku', 'mu', 'ntu', 'mbo', 'te', 'nsi', 'ngo', 'lu', 'di', 'tu', 'ki',
  'zi', 'bi', 'mi', 'le', 'ya', 'wa', 've', 'nda', 'nki', 'nza', 'sa', 'si', 'lo', 'ko', 'ne',
  'e', 'a', 'o', 'i', 'u', 'kia', 'dia', 'ntsha', 'nsh', 'tchi', 'sha', 'fwa',
];

function corpus(utf8Bytes, seed) {
  let state = seed >>> 0;
  const next = (n) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % n;
  };
  const parts = [];
  let bytes = 0;
  const add = (s) => {
    parts.push(s);
    bytes += Buffer.byteLength(s);
  };
  while (bytes < utf8Bytes) {
    for (let k = 1 + next(4); k > 0; k--) {
      const s = SYLLABLES[next(SYLLABLES.length)];
      add(k === 1 && next(100) < 8 ? s[0].toUpperCase() + s.slice(1) : s);
    }
    const p = next(100);
    if (p < 10) add('n');
    else if (p < 12) add('é');
    const q = next(100);
    add(q < 5 ? ', ' : q < 7 ? '.\n' : q < 8 ? '? ' : ' ');
  }
  return parts.join('');
}

/** The text with every 40th space made a line break: paragraphs of about 250 characters. */
function paragraphs(text) {
  let k = 0;
  return text.replace(/ /g, () => (++k % 40 === 0 ? '\n' : ' '));
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];
}

/** Runs fn until `seconds` have passed (after a warm-up); answers the median time in ms. */
function time(fn, { seconds = 1.5, warmup = 5, min = 10 } = {}) {
  for (let i = 0; i < warmup; i++) fn();
  const samples = [];
  const stop = performance.now() + seconds * 1000;
  while (samples.length < min || performance.now() < stop) {
    const t0 = performance.now();
    fn();
    samples.push(performance.now() - t0);
  }
  return samples;
}

async function rawAbi(bytes) {
  const { instance } = await WebAssembly.instantiate(bytes, {
    env: { emscripten_notify_memory_growth: () => {} },
    wasi_snapshot_preview1: {
      proc_exit: (code) => {
        throw new Error(`exit ${code}`);
      },
    },
    // Only the note reader calls out to an inflater; tokenising never does.
    tulondo: { inflate_raw: () => 3 },
  });
  const x = instance.exports;
  x._initialize();
  return {
    write(text) {
      const at = x.tl_input(text.length) >>> 1;
      const heap = new Uint16Array(x.memory.buffer);
      for (let i = 0; i < text.length; i++) heap[at + i] = text.charCodeAt(i);
      return text.length;
    },
    tokenise: (len) => x.tl_tokenise(len),
  };
}

const fmt = (n, digits = 1) => n.toFixed(digits);

async function main() {
  if (!existsSync(wasmPath)) {
    console.log(`wasm-tokenise: no module at ${wasmPath}; build it first (scripts/build.sh)`);
    return;
  }
  const bytes = readFileSync(wasmPath);
  const brotli = brotliCompressSync(bytes, { params: { [zlib.BROTLI_PARAM_QUALITY]: 11 } });
  console.log(`module: ${bytes.length} bytes, ${brotli.length} bytes with brotli (quality 11)`);

  const text = corpus(1 << 20, 42);
  const mb = Buffer.byteLength(text) / 1e6;
  console.log(`corpus: ${fmt(mb, 2)} MB of UTF-8, ${text.length} UTF-16 units`);

  const abi = await rawAbi(bytes);
  const len = abi.write(text);
  const count = abi.tokenise(len);
  const rawCall = median(time(() => abi.tokenise(len)));
  const rawWithCopy = median(time(() => abi.tokenise(abi.write(text))));
  console.log(`raw ABI, tokenise only:          ${fmt(mb / (rawCall / 1000))} MB/s (${fmt(rawCall, 2)} ms, ${count} tokens)  target >= 30`);
  console.log(`raw ABI, copy in + tokenise:     ${fmt(mb / (rawWithCopy / 1000))} MB/s (${fmt(rawWithCopy, 2)} ms)`);

  const core = await loadAppCore(join(repoRoot, 'bench/lib/core-and-lines.ts'));
  await core.loadCore(bytes);

  // A 100 KB document: the first 100 KB of the corpus, one letter changed per run so that every
  // run tokenises a new string, as a keystroke does. Measured before the 1 MB runs below, whose
  // garbage would otherwise be collected during these.
  let doc = text.slice(0, 100 * 1024);
  const letters = 'aeiou';
  let k = 0;
  const edits = time(
    () => {
      k++;
      doc = doc.slice(0, -1) + letters[k % letters.length];
      core.tokenise(doc);
    },
    { seconds: 3, warmup: 50, min: 200 },
  );
  console.log(
    `app/core, re-tokenise 100 KB:    median ${fmt(median(edits), 2)} ms, p90 ${fmt(percentile(edits, 90), 2)} ms, fastest ${fmt(percentile(edits, 0), 2)} ms over ${edits.length} runs (${core.tokenise(doc).length} tokens)  target < 5 ms`,
  );

  // One-character edits of a 200,000-character document through updateTokens, which tokenises
  // again only the edited word and splices it in: typing at the end (as on the Write screen),
  // and typing in the middle (as in the Latin text area), where every token after the edit moves.
  for (const where of ['at the end', 'in the middle']) {
    let doc200 = text.slice(0, 200_000);
    let tokens = core.tokenise(doc200);
    let n = 0;
    const samples = time(
      () => {
        n++;
        const i = where === 'at the end' ? doc200.length : 100_000;
        // Alternately type a letter and delete it again, so the document keeps its length.
        const next = n % 2 ? doc200.slice(0, i) + letters[n % 5] + doc200.slice(i) : doc200.slice(0, i - 1) + doc200.slice(i);
        tokens = core.updateTokens(doc200, tokens, next).tokens;
        doc200 = next;
      },
      { seconds: 3, warmup: 200, min: 500 },
    );
    const m = median(samples);
    console.log(
      `app/core, update after a 1-char edit ${where} of 200,000: median ${fmt(m, 3)} ms, p90 ${fmt(percentile(samples, 90), 3)} ms (${fmt(percentile(samples, 90) / m, 2)}× median)  target <= 0.5 ms, p90 <= 2×`,
    );
  }

  // The same edits in the middle, with the Write screen's glyph lines kept up to date as well
  // (nextTokens: the tokens, then the lines from the edited one to the first that starts as
  // before), on a text of paragraphs and on one of a single paragraph (lines cut by length).
  for (const [name, source] of [
    ['paragraphs', paragraphs(text.slice(0, 200_000))],
    ['one paragraph', text.slice(0, 200_000).replaceAll('\n', ' ')],
  ]) {
    let state = core.nextTokens(null, source);
    let n = 0;
    const samples = time(
      () => {
        n++;
        const t = state.latin;
        const next = n % 2 ? t.slice(0, 100_000) + letters[n % 5] + t.slice(100_000) : t.slice(0, 99_999) + t.slice(100_000);
        state = core.nextTokens(state, next);
      },
      { seconds: 3, warmup: 200, min: 500 },
    );
    console.log(
      `tokens + glyph lines, 1-char edit in the middle of 200,000 (${name}, ${state.lines.length} lines): median ${fmt(median(samples), 3)} ms, p90 ${fmt(percentile(samples, 90), 3)} ms`,
    );
  }

  const objects = median(time(() => core.tokenise(text)));
  console.log(`app/core, token objects (1 MB):  ${fmt(mb / (objects / 1000))} MB/s (${fmt(objects, 2)} ms)`);
}

main().catch((error) => {
  console.log(`wasm-tokenise: could not run: ${error?.stack ?? error}`);
});
