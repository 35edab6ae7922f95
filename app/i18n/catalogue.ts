// The shape every interface language fills in. Each catalogue is declared with this type, so a
// key missing from a language, or one it adds, fails to compile; list entries are fixed-length
// tuples because screens read them by index (tab i, keyboard kind i, unit i).
//
// Texts carry no placeholders. A text joined to a number or a name is a fragment that carries its
// own leading or trailing space ("3" + streak reads "3 in a row").

/** The six screens with a tab: docs, write, read, learn, trace, translate. */
export type Tabs = readonly [string, string, string, string, string, string];
/** Keyboard kinds: grid, hand, type, basa. */
export type KeyboardNames = readonly [string, string, string, string];
/** A learning unit: its title and a one-line subtitle. */
export type Unit = readonly [title: string, subtitle: string];
export type Units = readonly [Unit, Unit, Unit, Unit];
/** Desk views: glyph, both, latin. */
export type ViewTabs = readonly [string, string, string];
/** Side panels: palette, inspect. */
export type PanelTabs = readonly [string, string];

export interface Catalogue {
  // Name of the language in itself, for the language switch.
  readonly langName: string;

  // Solid type overlay.
  readonly solidOffline: string;
  readonly solidEyebrow: string;
  readonly solidIdle: string;
  readonly solidLoad: string;
  readonly solidReady: string;
  readonly depth: string;

  // Tab bar of the phone layout; `tabs` also labels the Go menu.
  readonly tabs: Tabs;
  readonly showTabs: string;
  readonly hideTabs: string;

  // Documents and titles.
  readonly docsEyebrow: string;
  readonly newDoc: string;
  readonly untitled: string;
  /** Accessible name of the title field. */
  readonly title: string;
  /** Fragment followed by a document's title: the accessible name of its Delete button. */
  readonly deleteDoc: string;
  readonly empty: string;
  readonly docDeleted: string;
  readonly dismiss: string;
  /** Fragment after a count of exactly one unreadable document; carries its own spacing. */
  readonly unreadableOne: string;
  /** Fragment after any other count of unreadable documents; carries its own spacing. */
  readonly unreadableMany: string;
  /** When the stored list was unreadable as a whole and the count is unknown. */
  readonly unreadableAll: string;
  /** Fragment after a count of more than one document deleted at once; carries its own spacing. */
  readonly docsDeletedMany: string;
  /** The set-aside notice's actions: documents read back out of the copy, the copy saved. */
  readonly recover: string;
  readonly saveCopy: string;
  /** Fragments after the count of documents recovered; carry their own spacing. */
  readonly recoveredOne: string;
  readonly recoveredMany: string;
  // Relative times: a change just now, and the letters joined to a number of minutes, hours, days.
  readonly timeNow: string;
  readonly minutesShort: string;
  readonly hoursShort: string;
  readonly daysShort: string;

  // Connection, installation and offline-cache status.
  readonly install: string;
  readonly online: string;
  readonly offline: string;
  readonly offlineReady: string;
  readonly swNone: string;

  // Write screen, its keyboards and the typing hint.
  readonly saved: string;
  readonly saving: string;
  readonly notSaved: string;
  /** Over a document another tab or window edits, which is only shown here. */
  readonly editElsewhere: string;
  /** Takes that document over, to edit it here. */
  readonly editHere: string;
  readonly space: string;
  readonly bksp: string;
  /** Accessible name of the ↵ key. */
  readonly lineBreak: string;
  readonly nasal: string;
  readonly bare: string;
  readonly step1: string;
  /** Fragment followed by the pending consonant; carries its own spacing. */
  readonly step2: string;
  readonly typeHint: string;
  /** Fragment after the glide stem; carries its own spacing. */
  readonly glideCaption: string;

  // Learn screen.
  readonly learnEyebrow: string;
  readonly learnTitle: string;
  readonly whichZita: string;
  readonly correct: string;
  readonly notThis: string;
  readonly nextZita: string;
  readonly tapAnswer: string;
  /** Fragment after the streak count; carries its own spacing. */
  readonly streak: string;
  /** Fragment after the learned count; carries its own spacing. */
  readonly learnedWord: string;
  readonly units: Units;
  readonly tableTitle: string;
  readonly tableNote: string;
  readonly nzanzaFoot: string;
  readonly unitDone: string;
  readonly unitOpen: string;

  // Trace screen.
  readonly traceEyebrow: string;
  readonly traceTitle: string;
  readonly clear: string;
  readonly undo: string;
  readonly check: string;
  readonly traceEmpty: string;
  readonly needScore: string;
  /** In place of `needScore` when the score is reached with most of the ink off the glyph. */
  readonly stayInside: string;
  readonly passed: string;
  readonly nextGlyph: string;
  readonly locked: string;
  readonly covered: string;
  readonly inside: string;
  /** Fragment followed by the practice position; carries its own spacing. */
  readonly glyphOf: string;

  // Read screen.
  readonly readEyebrow: string;
  readonly readTitle: string;
  readonly readPlaceholder: string;
  readonly readEmpty: string;
  readonly readNote: string;

  // Translate screen and its pack.
  readonly transEyebrow: string;
  readonly transTitle: string;
  readonly translate: string;
  readonly inPlaceholder: string;
  readonly openInWrite: string;
  readonly modelTitle: string;
  readonly modelBody: string;
  readonly download: string;
  readonly downloading: string;
  /** Fragment after the downloaded size; carries its own spacing. */
  readonly dlOf: string;
  /** Fragment after the flagged word; carries its own spacing. */
  readonly notInPack: string;
  readonly disclaimer: string;

  // Settings screen.
  readonly settings: string;
  readonly language: string;
  readonly themeSection: string;
  readonly themeSystem: string;
  readonly themeLight: string;
  readonly themeDark: string;
  readonly einkMode: string;
  readonly offlineSection: string;
  readonly appShell: string;
  /** The row of `appShell` inside the native host, which carries every file of the page. */
  readonly appBuiltIn: string;
  readonly builtIn: string;
  readonly modelRow: string;
  readonly storageRow: string;
  /** Fragment after the stored size; carries its own spacing. */
  readonly kilobytes: string;
  readonly connectionRow: string;

  // Write screen tools, shared with image export and the File menu.
  readonly colorFont: string;
  readonly fontSize: string;
  readonly autoSize: string;
  readonly share: string;
  readonly copied: string;
  readonly shareFailed: string;
  readonly image: string;

  // Image export.
  readonly imageEyebrow: string;
  readonly imageBgUpload: string;
  readonly imageBgClear: string;
  readonly imageSave: string;
  readonly imageSaved: string;
  readonly imageSaveFailed: string;
  readonly imageMovePhoto: string;
  readonly imageMoveText: string;
  readonly imageZoom: string;
  /** Joined before a count of words: a text cut short on the picture says how much it holds. */
  readonly imageHoldsFirst: string;
  /** Joined after that count. */
  readonly imageHoldsWords: string;

  // Handwriting pad.
  readonly handHint: string;
  readonly handConvert: string;
  readonly handEmpty: string;
  readonly handTapFix: string;
  readonly handInsert: string;

  // Counting word and phrasebook language groups.
  readonly mazitaWord: string;
  /** The word for a count of one, where `mazitaWord` is the plural. */
  readonly zitaWord: string;
  /** What follows a count of words (runs of characters between white space): one, and many. */
  readonly wordOne: string;
  readonly wordMany: string;
  readonly afr: string;
  readonly oth: string;

  // Keyboard kinds.
  readonly kbSection: string;
  readonly kbNames: KeyboardNames;

  // Basa board.
  readonly basaEyebrow: string;
  readonly basaKikakuHint: string;
  readonly basaGroupHint: string;
  readonly basaMauveHint: string;
  readonly basaNote: string;

  // Settings progress, pack and about rows; `docsOn` on the Documents screen.
  readonly progressSection: string;
  readonly reset: string;
  readonly remove: string;
  readonly get: string;
  /** Fragment after the traced count; carries its own spacing. */
  readonly tracedWord: string;
  readonly about: string;
  /** Fragment after the document count; carries its own spacing. */
  readonly docsOn: string;
  /** The same after a count of one. */
  readonly docsOnOne: string;
  /** In place of `docsOn` while the documents cannot be stored. */
  readonly docsNotSaved: string;
  readonly docsNotSavedOne: string;

  // Handwritten note import.
  readonly boox: string;
  readonly booxEyebrow: string;
  readonly booxTitle: string;
  readonly booxHint: string;
  readonly booxPick: string;
  readonly booxParsing: string;
  readonly booxError: string;
  readonly booxReview: string;

  // Opening and saving text files, backing up and restoring. The messages are fragments after
  // a file's name or a count; `currentDoc` goes before a title.
  readonly filesHeading: string;
  readonly openText: string;
  readonly saveText: string;
  readonly saveMandombe: string;
  readonly backupAll: string;
  readonly restoreBackup: string;
  readonly currentDoc: string;
  readonly fileNotText: string;
  readonly fileTooBig: string;
  readonly fileNotUtf8: string;
  readonly fileUnreadable: string;
  readonly openedOne: string;
  readonly openedMany: string;
  readonly restoredOne: string;
  readonly restoredMany: string;
  readonly restoreMissedOne: string;
  readonly restoreMissedMany: string;
  readonly alreadyHereOne: string;
  readonly alreadyHereMany: string;
  readonly backupNotArchive: string;
  readonly backupMethod: string;
  readonly backupDamaged: string;
  readonly backupTooLarge: string;
  readonly backupUnsafe: string;
  readonly backupEmpty: string;
  readonly desk: DeskCatalogue;
}

/** Texts only the desktop workspace shows. */
export interface DeskCatalogue {
  // Menu bar and its menus.
  readonly menuFile: string;
  readonly menuView: string;
  readonly menuInsert: string;
  readonly menuGo: string;
  readonly deleteDoc: string;
  readonly exportImage: string;
  readonly solid: string;
  readonly print: string;
  readonly glyphsOnly: string;
  readonly split: string;
  readonly latinOnly: string;
  readonly documents: string;
  readonly larger: string;
  readonly smaller: string;
  readonly colorByGroup: string;
  readonly palette: string;
  readonly inspector: string;
  readonly board: string;

  // Status, rail and side panel chrome.
  readonly savedLocally: string;
  readonly search: string;
  readonly showDocs: string;
  readonly collapse: string;
  readonly sidePanel: string;
  readonly showPanel: string;
  readonly resizePanel: string;

  // Desk editor input.
  readonly basaKeys: string;
  readonly latinKeys: string;
  readonly basaKeysHint: string;
  readonly basaStripHint: string;
  readonly breakKey: string;
  readonly inputToggle: string;

  // Reader view.
  readonly reader: string;
  readonly readerTab: string;
  readonly readings: string;
  readonly readerKeys: string;
  readonly readerEmpty: string;
  readonly closeReader: string;

  // Readable page export and its status notes.
  readonly exportPage: string;
  readonly exportPageFooter: string;
  /** Fragment followed by the saved path; carries its own spacing. */
  readonly savedTo: string;
  readonly saveFailed: string;

  // Word suggestions, the board's added keys and the empty document rail.
  readonly practiceLearn: string;
  readonly suggestTab: string;
  readonly addedKey: string;
  readonly noDocsA: string;
  readonly noDocsB: string;

  // Desk editor header, Latin strip and status line.
  readonly viewTabs: ViewTabs;
  readonly latinSource: string;
  readonly longestMatch: string;
  readonly taller: string;
  readonly shorter: string;
  readonly hide: string;
  readonly boardHint: string;
  readonly statZita: string;
  readonly statCoda: string;
  readonly statChars: string;
  readonly statSpellings: string;
  /** Fragment after a count of exactly one; carries its own spacing. */
  readonly flagOne: string;
  /** Fragment after any other count; carries its own spacing. */
  readonly flagMany: string;
  readonly allConverted: string;

  // Side panel: palette and inspector.
  readonly panelTabs: PanelTabs;
  readonly clickToInsert: string;
  readonly nasal: string;
  readonly selectedZita: string;
  readonly inspectEmpty: string;
  readonly kSpelling: string;
  readonly kGroup: string;
  readonly kFamilia: string;
  readonly kTempo: string;
  readonly kCoda: string;
  readonly kCodepoint: string;
  readonly kStatus: string;
  readonly kWhy: string;
  readonly kKind: string;
  readonly codaYes: string;
  readonly codaNo: string;
  readonly pua: string;
  readonly flagStatus: string;
  readonly flagWhy: string;
  readonly kindPua: string;
  readonly kindLit: string;
}
