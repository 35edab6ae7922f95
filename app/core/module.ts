// Loading the wasm module: once, before the first render, from whichever source the page or a
// test gives it, with our own small imports object (the module is built standalone, without
// Emscripten's JavaScript glue). Afterwards the faces of the engine in this folder reach the
// loaded module through core(), and every call is synchronous.

import { coreExports } from './exports.ts';
import { inflateImports } from './inflate.ts';
import type { CoreSource } from './types.ts';
import { Core } from './wasm.ts';

/** Stops the engine for good: the C++ side aborts only on a broken invariant or out of memory. */
export class CoreAbort extends Error {
  constructor(code: number) {
    super(`the script engine stopped (exit status ${code})`);
    this.name = 'CoreAbort';
  }
}

let loaded: Core | null = null;
let loading: Promise<Core> | null = null;

/**
 * Loads the module once; later calls answer the same module. Without a source it is fetched
 * from the address the page build gives it; tests and scripts pass its bytes.
 */
export function loadModule(source?: CoreSource): Promise<Core> {
  if (!loading) {
    loading = (async () => {
      const from = source ?? (await import('./wasm-url.ts')).default;
      loaded = await instantiate(from);
      return loaded;
    })();
    // A failed load (network, wrong file) may be retried.
    loading.catch(() => {
      loading = null;
    });
  }
  return loading;
}

/** The loaded module; a clear error before loadCore has finished. */
export function core(): Core {
  if (!loaded) {
    throw new Error('the script engine is not loaded yet: await loadCore() before using app/core');
  }
  return loaded;
}

function isBytes(source: unknown): source is ArrayBuffer | ArrayBufferView {
  return source instanceof ArrayBuffer || ArrayBuffer.isView(source);
}

function isResponse(source: unknown): source is Response {
  return typeof Response !== 'undefined' && source instanceof Response;
}

async function fromResponse(
  response: Response,
  imports: WebAssembly.Imports,
): Promise<WebAssembly.Instance> {
  if (!response.ok) {
    throw new Error(`could not fetch the script engine: ${response.status} ${response.statusText}`);
  }
  // Streaming compilation needs the application/wasm type, which a plain file server or a
  // custom scheme may not send; the bytes are then compiled in one piece.
  if (typeof WebAssembly.instantiateStreaming === 'function') {
    try {
      return (await WebAssembly.instantiateStreaming(response.clone(), imports)).instance;
    } catch (error) {
      if (!(error instanceof TypeError)) {
        throw error;
      }
    }
  }
  const bytes = await response.arrayBuffer();
  return (await WebAssembly.instantiate(bytes, imports)).instance;
}

/**
 * Instantiates the module from any of the accepted sources and runs its static constructors: a
 * module of its own on each call (loadModule keeps the one the page uses).
 */
export async function instantiate(source: CoreSource): Promise<Core> {
  // Made once the instance is; the imports are only called after that.
  let made: Core | null = null;
  const memory = (): WebAssembly.Memory => made!.x.memory;
  const imports: WebAssembly.Imports = {
    env: {
      // The heap views are re-made lazily on the next access (see Core.refresh).
      emscripten_notify_memory_growth: () => {},
    },
    wasi_snapshot_preview1: {
      proc_exit: (code: number) => {
        throw new CoreAbort(code);
      },
    },
    // The note reader's DEFLATE data goes to the page's inflater.
    tulondo: inflateImports(memory),
  };

  let instance: WebAssembly.Instance;
  if (source instanceof WebAssembly.Module) {
    instance = await WebAssembly.instantiate(source, imports);
  } else if (isBytes(source)) {
    instance = (await WebAssembly.instantiate(source as BufferSource, imports)).instance;
  } else if (isResponse(source)) {
    instance = await fromResponse(source, imports);
  } else if (typeof source === 'string' || source instanceof URL) {
    instance = await fromResponse(await fetch(source), imports);
  } else if (source && typeof (source as PromiseLike<Response>).then === 'function') {
    instance = await fromResponse(await source, imports);
  } else {
    throw new TypeError('loadCore: expected an address, a response, bytes or a WebAssembly.Module');
  }

  made = new Core(coreExports(instance.exports));
  made.x._initialize();
  return made;
}
