// The target languages in their two groups, two buttons to a row. The names are the languages'
// own and read the same in every interface language.
import type { Catalogue } from '../i18n/index.ts';
import { LANGUAGE_GROUPS, type TargetLanguage } from './phrasebook.ts';

interface Props {
  c: Catalogue;
  chosen: TargetLanguage;
  onChoose(language: TargetLanguage): void;
}

export function LanguagePicker({ c, chosen, onChoose }: Props) {
  return (
    <>
      {LANGUAGE_GROUPS.map((group) => (
        <div key={group.key} class="lang-group" role="group" aria-label={c[group.key]}>
          <h2 class="section-label lang-group-label">{c[group.key]}</h2>
          <div class="choice-grid two">
            {group.languages.map((language) => (
              <button
                type="button"
                key={language}
                class={`choice lang-btn${language === chosen ? ' is-on' : ''}`}
                aria-pressed={language === chosen}
                onClick={() => onChoose(language)}
              >
                {language}
              </button>
            ))}
          </div>
        </div>
      ))}
    </>
  );
}
