// The script engine in the test process, to build the Mandombe text that a person would paste.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import * as core from '../../app/core/index.ts';
import { generatedDir } from './browser.ts';

export async function loadTestCore(): Promise<typeof core> {
  // Loaded once; later calls answer at once.
  await core.loadCore(readFileSync(join(generatedDir, 'core/tulondo-core.wasm')));
  return core;
}
