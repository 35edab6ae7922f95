// app/core together with the Write screen's upkeep of tokens and glyph lines, as one module
// (one engine instance) for the benchmarks.
export * from '../../app/core/index.ts';
export { nextTokens } from '../../app/text/documentTokens.ts';
