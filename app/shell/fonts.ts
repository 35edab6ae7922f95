// The faces the page uses, all shipped with it: nothing is fetched from a font service. Only the
// Latin subsets are bundled; they cover English, French, Spanish and Portuguese.
import '@fontsource/ibm-plex-sans/latin-400.css';
import '@fontsource/ibm-plex-sans/latin-500.css';
import '@fontsource/ibm-plex-sans/latin-600.css';
import '@fontsource/ibm-plex-mono/latin-400.css';
import '@fontsource/ibm-plex-mono/latin-500.css';
import '@fontsource/space-grotesk/latin-400.css';
import '@fontsource/space-grotesk/latin-500.css';
import '@fontsource/space-grotesk/latin-600.css';
import '@fontsource/space-grotesk/latin-700.css';
import './fonts.css';

// The text areas' face is asked for as the page starts, alongside the engine: a text area holding
// a long document, first laid out in a fallback face, would be laid out whole a second time when
// the face arrives.
if (typeof document !== 'undefined' && document.fonts) {
  document.fonts.load('13px "IBM Plex Mono"').catch(() => {});
}
