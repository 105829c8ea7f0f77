// The spot form: name, position, species tags, depth, stars and note. Errors show from
// the first submit on and follow the values as they change.
import { Star, X } from 'lucide-react';
import { useState, type FormEvent, type KeyboardEvent } from 'react';

import type { Language } from '../../i18n/locale';
import { assistantText, type AssistantTextKey } from '../assistantTexts';
import { FormField } from '../FormField';
import { SPECIES_SUGGESTIONS } from './speciesSuggestions';
import {
  addTag,
  checkSpotForm,
  DEPTH_MAX,
  NAME_MAX,
  nextRating,
  NOTE_MAX,
  spotFormResult,
  spotFormValues,
  TAG_MAX,
  type SpotFormInitial,
  type SpotFormResult,
  type SpotFormValues,
} from './spotFormValues';

export const SPOT_FORM_ID = 'sv-as-spot-form';

function SpeciesInput({
  language,
  tags,
  onChange,
}: {
  language: Language;
  tags: string[];
  onChange: (tags: string[]) => void;
}) {
  const [typed, setTyped] = useState('');
  const text = (key: AssistantTextKey) => assistantText(key, language);
  const chosen = new Set(tags.map((tag) => tag.toLocaleLowerCase()));
  const offered = SPECIES_SUGGESTIONS[language].filter((name) => !chosen.has(name.toLocaleLowerCase()));
  const commit = () => {
    onChange(addTag(tags, typed));
    setTyped('');
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.nativeEvent.isComposing) return;
    if (event.key === 'Enter' || event.key === ',') {
      // Enter adds the tag; it does not submit the form.
      event.preventDefault();
      commit();
    } else if (event.key === 'Backspace' && typed === '' && tags.length > 0) {
      onChange(tags.slice(0, -1));
    }
  };
  return (
    <div className="sv-as-tags">
      <ul className="sv-as-tag-list">
        {tags.map((tag) => (
          <li key={tag} className="sv-as-tag">
            <span>{tag}</span>
            <button
              type="button"
              aria-label={`${text('remove')} ${tag}`}
              onClick={() => onChange(tags.filter((other) => other !== tag))}
            >
              <X size={12} aria-hidden />
            </button>
          </li>
        ))}
      </ul>
      <input
        id="sv-as-spot-species"
        className="sv-input"
        list="sv-as-spot-species-options"
        value={typed}
        maxLength={TAG_MAX}
        placeholder={text('formSpeciesPlaceholder')}
        onChange={(event) => {
          const value = event.target.value;
          // Picking a suggestion from the list adds it at once.
          if (offered.includes(value)) {
            onChange(addTag(tags, value));
            setTyped('');
          } else setTyped(value);
        }}
        onKeyDown={onKeyDown}
        onBlur={commit}
      />
      <datalist id="sv-as-spot-species-options">
        {offered.map((name) => (
          <option key={name} value={name} />
        ))}
      </datalist>
    </div>
  );
}

function Stars({
  language,
  rating,
  onChange,
}: {
  language: Language;
  rating: number;
  onChange: (rating: number) => void;
}) {
  return (
    <div className="sv-as-stars" role="group" aria-label={assistantText('formRating', language)}>
      {[1, 2, 3, 4, 5].map((star) => (
        <button
          key={star}
          type="button"
          aria-label={`${star}/5`}
          aria-pressed={star <= rating}
          className={star <= rating ? 'is-on' : undefined}
          onClick={() => onChange(nextRating(rating, star))}
        >
          <Star size={18} aria-hidden />
        </button>
      ))}
    </div>
  );
}

export function SpotForm({
  language,
  initial,
  onSubmit,
}: {
  language: Language;
  initial: SpotFormInitial;
  onSubmit: (result: SpotFormResult) => void;
}) {
  const [values, setValues] = useState<SpotFormValues>(() => spotFormValues(initial));
  const [tried, setTried] = useState(false);
  const text = (key: AssistantTextKey) => assistantText(key, language);
  const errors = tried ? checkSpotForm(values) : {};
  const set = (patch: Partial<SpotFormValues>) => setValues((current) => ({ ...current, ...patch }));

  const submit = (event: FormEvent) => {
    event.preventDefault();
    setTried(true);
    const result = spotFormResult(values);
    if (result) onSubmit(result);
  };

  return (
    <form id={SPOT_FORM_ID} className="sv-as-spot-form" noValidate onSubmit={submit}>
      <FormField
        id="sv-as-spot-name"
        label={text('formName')}
        error={errors.name && text('formNameRequired')}
      >
        {(described) => (
          <input
            id="sv-as-spot-name"
            className="sv-input"
            autoFocus
            maxLength={NAME_MAX}
            placeholder={text('formNamePlaceholder')}
            value={values.name}
            onChange={(event) => set({ name: event.target.value })}
            {...described}
          />
        )}
      </FormField>
      <div className="sv-as-form-row">
        <FormField id="sv-as-spot-lat" label={text('formLat')} error={errors.lat}>
          {(described) => (
            <input
              id="sv-as-spot-lat"
              className="sv-input"
              type="number"
              step="0.0001"
              value={values.lat}
              onChange={(event) => set({ lat: event.target.value })}
              {...described}
            />
          )}
        </FormField>
        <FormField id="sv-as-spot-lon" label={text('formLon')} error={errors.lon}>
          {(described) => (
            <input
              id="sv-as-spot-lon"
              className="sv-input"
              type="number"
              step="0.0001"
              value={values.lon}
              onChange={(event) => set({ lon: event.target.value })}
              {...described}
            />
          )}
        </FormField>
      </div>
      <FormField id="sv-as-spot-species" label={text('formSpecies')}>
        {() => (
          <SpeciesInput language={language} tags={values.species} onChange={(species) => set({ species })} />
        )}
      </FormField>
      <div className="sv-as-form-row">
        <FormField id="sv-as-spot-depth" label={text('formDepth')}>
          {() => (
            <input
              id="sv-as-spot-depth"
              className="sv-input"
              type="number"
              min={0}
              max={DEPTH_MAX}
              value={values.depthM}
              onChange={(event) => set({ depthM: event.target.value })}
            />
          )}
        </FormField>
        <div className="sv-field">
          <div className="sv-field-label">{text('formRating')}</div>
          <Stars language={language} rating={values.rating} onChange={(rating) => set({ rating })} />
        </div>
      </div>
      <FormField id="sv-as-spot-note" label={text('formNote')}>
        {() => (
          <textarea
            id="sv-as-spot-note"
            className="sv-input"
            rows={3}
            maxLength={NOTE_MAX}
            placeholder={text('formNotePlaceholder')}
            value={values.note}
            onChange={(event) => set({ note: event.target.value })}
          />
        )}
      </FormField>
    </form>
  );
}
