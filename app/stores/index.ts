export { createStorage, defaultStorage, KEYS } from './storage.ts';
export type { KeyValueStorage, Storage } from './storage.ts';
export { createDocumentStore, openDocumentStore } from './documents.ts';
export type {
  DeletedDocument,
  DocumentBackend,
  DocumentRecord,
  DocumentStore,
  SetAsideNotice,
} from './documents.ts';
export { createSettingsStore } from './settings.ts';
export type { ModelState, SettingsRecord, SettingsStore } from './settings.ts';
export { createProgressStore } from './progress.ts';
export type { ProgressRecord, ProgressStore } from './progress.ts';
export { createConnectivity } from './connectivity.ts';
export type { ConnectivityStatus, WorkerState } from './connectivity.ts';
export { createLayoutStore } from './layout.ts';
export type { DeskPrefs, LayoutStore } from './layout.ts';
export { useStore } from './useStore.ts';
export { createEditLock } from './editLock.ts';
export type { EditAccess, EditLock } from './editLock.ts';
