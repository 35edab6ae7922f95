// What bench/backup.mjs drives: the backup writer and reader over the engine, and a document
// store over memory to restore into.
export { loadCore } from '../../app/core/index.ts';
export { readBackup, restoreDocuments, writeBackup } from '../../app/files/backup.ts';
export { createDocumentStore } from '../../app/stores/documents.ts';
export { createStorage } from '../../app/stores/storage.ts';
export { MemoryStorage } from '../../app/stores/storage.test-helpers.ts';
