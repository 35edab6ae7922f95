// The address of the engine's wasm module in the built page. Kept apart from index.ts so that
// tests and scripts, which hand loadCore the module's bytes, never resolve the page build's
// generated folder.
import wasmUrl from '@generated/core/tulondo-core.wasm?url';

export default wasmUrl;
