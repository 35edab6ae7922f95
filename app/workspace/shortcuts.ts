// The workspace's keyboard shortcuts: which key press means what, and how a shortcut is labelled
// on this platform. Kept apart from the listener so that the table can be read and tested alone.

export type ShortcutAction =
  | 'newDoc'
  | 'viewGlyph'
  | 'viewBoth'
  | 'viewLatin'
  | 'reader'
  | 'larger'
  | 'smaller'
  | 'rail'
  | 'board'
  | 'side'
  | 'input';

/** By the character the key produces, lower-cased, so Shift does not matter for letters. */
const KEYS: Readonly<Record<string, ShortcutAction>> = {
  n: 'newDoc',
  '1': 'viewGlyph',
  '2': 'viewBoth',
  '3': 'viewLatin',
  '4': 'reader',
  '=': 'larger',
  '+': 'larger',
  '-': 'smaller',
  b: 'rail',
  k: 'board',
  j: 'side',
  m: 'input',
};

export type ShortcutEvent = Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey'>;

/** The shortcut a key press stands for: Ctrl or ⌘ held, Alt not held, a key of the table. */
export function shortcutOf(e: ShortcutEvent): ShortcutAction | undefined {
  if (!(e.ctrlKey || e.metaKey) || e.altKey) return undefined;
  const key = e.key.toLowerCase();
  return Object.hasOwn(KEYS, key) ? KEYS[key] : undefined;
}

/** Ctrl+Z (⌘Z), without Shift or Alt: take back the last delete while its Undo shows. */
export function isUndoKey(e: ShortcutEvent & Pick<KeyboardEvent, 'shiftKey'>): boolean {
  return (e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey && e.key.toLowerCase() === 'z';
}

/** Whether the platform string names an Apple system, whose shortcuts read ⌘ rather than Ctrl+. */
export function isApplePlatform(platform: string): boolean {
  return /Mac|iPhone|iPad/i.test(platform);
}

export function shortcutPrefix(platform: string): string {
  return isApplePlatform(platform) ? '⌘' : 'Ctrl+';
}

export function platformString(): string {
  const nav = globalThis.navigator as (Navigator & { userAgentData?: { platform?: string } }) | undefined;
  return nav?.userAgentData?.platform || nav?.platform || '';
}
