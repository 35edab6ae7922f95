// @vitest-environment happy-dom
// The page root's practice call, as the workspace's reader will use it: the zita handed over becomes
// the focus glyph, the screen becomes Learn, and the quiz asks about it until it is answered.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { generatedDir } from './build/paths.ts';
import { loadCore } from './core/index.ts';
import type { WorkspaceProps } from './workspace/Workspace.tsx';

const seen: { props?: WorkspaceProps } = {};

vi.mock('./workspace/Workspace.tsx', () => ({
  isEditorScreen: (screen: string) => screen === 'write' || screen === 'docs',
  Workspace: (props: WorkspaceProps) => {
    seen.props = props;
    return null;
  },
}));

let App: typeof import('./App.tsx').App;

// The root pulls in every screen; on a busy machine transforming them all takes longer than a
// test's own time limit, so it happens here, once.
beforeAll(async () => {
  await loadCore(readFileSync(join(generatedDir, 'core/tulondo-core.wasm')));
  ({ App } = await import('./App.tsx'));
}, 120_000);

const answers = () =>
  [...document.querySelectorAll('.quiz-answer .quiz-answer-label')].map((b) => b.textContent);

describe('practice in Learn', () => {
  it('goes to Learn with the focus glyph, and clears it once it has been answered', async () => {
    window.localStorage.clear();
    vi.stubGlobal('matchMedia', (query: string) => ({
      matches: query === '(min-width: 960px)',
      media: query,
      addEventListener() {},
      removeEventListener() {},
    }));
    // Trace reads the font ahead, from the page's own font file.
    const font = readFileSync(join(generatedDir, 'fonts/MandombeSingle.ttf'));
    vi.stubGlobal('fetch', async () => new Response(font));
    act(() => render(<App />, document.body));
    expect(seen.props?.screen).toBe('docs');
    act(() => seen.props!.onPractice!({ g: '\uE49C', latin: 'ka', cp: 0xe49c }));
    expect(seen.props?.screen).toBe('learn');
    expect(answers()).toEqual(['ka', 'pu', 'sa', 'te']);
    // Leaving unanswered keeps the focus for the next visit.
    act(() => seen.props!.go('trace'));
    act(() => seen.props!.go('learn'));
    expect(answers()).toEqual(['ka', 'pu', 'sa', 'te']);
    act(() => document.querySelector<HTMLButtonElement>('.quiz-answer')!.click());
    act(() => document.querySelector<HTMLButtonElement>('.quiz-next')!.click());
    expect(answers()).toEqual(['ka', 'nga', 'so', 'ta']);
    expect(JSON.parse(window.localStorage.getItem('tulondo.progress')!)).toMatchObject({
      streak: 1,
      learned: 1,
    });
    render(null, document.body);
    vi.unstubAllGlobals();
  });
});
