#!/usr/bin/env node
// Backing up and restoring, in Node through the page's own code (app/files over the wasm
// engine): writing the backup of many documents, reading it back as written (stored) and as
// another program re-zips it (deflated, by Python's zipfile when there is a python3), and
// restoring it into an empty document store over memory, with the number of list writes that
// costs. Figures are printed; the script never fails a build.
//
//   node bench/backup.mjs   (after scripts/build.sh; TULONDO_BUILD_DIR to override)

import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { generatedDir, loadAppCore, repoRoot } from './lib/app-core.mjs';

const m = await loadAppCore(join(repoRoot, 'bench/lib/backup-entry.ts'));
await m.loadCore(readFileSync(join(generatedDir, 'core/tulondo-core.wasm')));

const work = mkdtempSync(join(tmpdir(), 'tulondo-backup-bench-'));
const ms = (t0) => (performance.now() - t0).toFixed(0);
const mb = (n) => (n / 1e6).toFixed(1);

/** The same archive with every member deflated, as a person re-zipping a backup makes it. */
function deflated(bytes) {
  const from = join(work, 'stored.zip');
  const to = join(work, 'deflated.zip');
  writeFileSync(from, bytes);
  const run = spawnSync('python3', ['-c', `
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as a, zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as b:
    for i in a.infolist(): b.writestr('backup/' + i.filename, a.read(i))
`, from, to]);
  return run.status === 0 ? readFileSync(to) : null;
}

function run(label, count, size) {
  const words = 'mbote mama nsango nini kiese kiaku kia nene ';
  const latin = words.repeat(Math.ceil(size / words.length)).slice(0, size);
  const docs = Array.from({ length: count }, (_, i) => ({ id: `d${i + 1}`, title: `Nkanda ${i % 7}`, latin, up: 1_700_000_000_000 + i }));
  let t0 = performance.now();
  const archive = m.writeBackup(docs, 'Untitled');
  const wrote = ms(t0);
  t0 = performance.now();
  const read = m.readBackup(archive);
  const readStored = ms(t0);
  const zipped = deflated(archive);
  let readDeflated = 'skipped (no python3)';
  if (zipped) {
    t0 = performance.now();
    const again = m.readBackup(zipped);
    readDeflated = `${ms(t0)} ms for ${mb(zipped.length)} MB (${again.ok ? again.docs.length : 'refused'} documents)`;
  }
  const memory = new m.MemoryStorage();
  const store = m.createDocumentStore(m.createStorage(memory), undefined, null);
  const before = memory.writes;
  t0 = performance.now();
  const restored = m.restoreDocuments(store, read.docs);
  const restoredMs = ms(t0);
  console.log(`${label}: ${count} documents of ${size} characters`);
  console.log(`  backup written        ${wrote} ms, ${mb(archive.length)} MB`);
  console.log(`  read back (stored)    ${readStored} ms, ${read.ok ? read.docs.length : 'refused'} documents`);
  console.log(`  read back (deflated)  ${readDeflated}`);
  console.log(`  restored              ${restoredMs} ms, ${restored.added} added, ${memory.writes - before} storage writes`);
}

try {
  run('many small', 500, 10_000);
  run('few large', 50, 1_000_000);
} finally {
  rmSync(work, { recursive: true, force: true });
}
