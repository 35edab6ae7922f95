import { mandombeText } from '../core/index.ts';
import type { Catalogue } from '../i18n/index.ts';
import { GLYPH_FACE } from './GlyphText.tsx';
import { type ScreenKey, TAB_LIST } from './screens.ts';

interface Props {
  c: Catalogue;
  screen: ScreenKey;
  available: ReadonlySet<ScreenKey>;
  collapsed: boolean;
  onToggle(): void;
  onGo(screen: ScreenKey): void;
}

export function TabBar({ c, screen, available, collapsed, onToggle, onGo }: Props) {
  const tabs = TAB_LIST.filter((t) => available.has(t.screen));
  return (
    <nav class={`tab-bar no-print${collapsed ? ' is-collapsed' : ''}`}>
      <button
        type="button"
        class="bare-btn tab-toggle"
        aria-label={collapsed ? c.showTabs : c.hideTabs}
        aria-expanded={!collapsed}
        onClick={onToggle}
      >
        {collapsed ? '▲' : '▼'}
      </button>
      {!collapsed && (
        <div class="tab-row" style={{ gridTemplateColumns: `repeat(${tabs.length}, 1fr)` }}>
          {tabs.map((t) => (
            <button
              type="button"
              key={t.screen}
              class={`tab-btn${t.screen === screen ? ' is-current' : ''}`}
              aria-current={t.screen === screen ? 'page' : undefined}
              onClick={() => onGo(t.screen)}
            >
              <span class="tab-icon" aria-hidden="true" style={{ fontFamily: GLYPH_FACE }}>
                {mandombeText(t.word).slice(0, 2)}
              </span>
              <span class="tab-label">{c.tabs[t.index]}</span>
            </button>
          ))}
        </div>
      )}
    </nav>
  );
}
