// Everything the solid type needs of the 3D library, in one chunk of its own: it is loaded when
// the panel first opens, never with the page.
export { defineThreeDStage, ThreeDStage } from './ThreeDStage.ts';
export { loadSolidFont } from './font.ts';
export { buildSolidModel, disposeSolidModel, startSolidModel } from './model.ts';
