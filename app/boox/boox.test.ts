import { describe, expect, it } from 'vitest';
import { isBlank, titleFromFileName } from './importNote.ts';

describe('the imported document', () => {
  it.each([
    ['Lesson 3.NOTE', 'Lesson 3'],
    ['Lesson 3.note', 'Lesson 3'],
    ['mbote.Note', 'mbote'],
    ['a.note.note', 'a.note'],
    ['notes.notes', 'notes.notes'],
    ['page.note.pdf', 'page.note.pdf'],
    ['.note', ''],
    ['no ending', 'no ending'],
  ])('takes its title from %j as %j', (name, title) => {
    expect(titleFromFileName(name)).toBe(title);
  });

  it.each([
    ['', true],
    [' \n\t ', true],
    ['ba', false],
    ['\nko lu\n', false],
  ])('finds %j blank: %s', (text, blank) => {
    expect(isBlank(text)).toBe(blank);
  });
});
