// The spot form: name, position, species tags, depth, stars and note. Errors show from
// the first submit on and follow the values as they change.
import { Star } from 'lucide-react';
import { useState, type FormEvent } from 'react';

import type { Language } from '../../i18n/locale';
import { formatDecimal } from '../../i18n/numbers';
import { oneWayText, twoReadings } from '../../ui/decimalText';
import { Field } from '../../ui/Field';
import { Input, TextArea } from '../../ui/Input';
import { NumberInput } from '../../ui/NumberInput';
import { TagInput } from '../../ui/TagInput';
import { assistantText, type AssistantTextKey } from '../assistantTexts';
import { SPECIES_SUGGESTIONS } from './speciesSuggestions';
import {
  addTag,
  checkSpotForm,
  DEPTH_MAX,
  DEPTH_RANGE,
  DEPTH_RANGE_TEXT,
  LAT_RANGE_TEXT,
  LON_RANGE_TEXT,
  NAME_MAX,
  nextRating,
  NOTE_MAX,
  POSITION_STEP,
  spotFormResult,
  spotFormValues,
  SPECIES_MAX,
  TAG_MAX,
  type NumberProblem,
  type SpotFormInitial,
  type SpotFormResult,
  type SpotFormValues,
} from './spotFormValues';

export const SPOT_FORM_ID = 'sv-as-spot-form';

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

// The words under a refused number box. Both writings it offers are taken as they stand:
// "1.125" is offered as 1125 or "1,1250".
function numberError(
  problem: NumberProblem | undefined,
  rangeText: string,
  typed: string,
  language: Language,
): string | undefined {
  if (problem === 'range') return rangeText;
  if (problem === 'number') return assistantText('formNumberInvalid', language);
  const readings = problem === 'twoWays' ? twoReadings(typed, DEPTH_RANGE) : null;
  if (!readings) return undefined;
  const places = (String(readings.decimal).split('.')[1] ?? '').length;
  return assistantText('formDepthTwoWays', language, {
    typed: typed.trim(),
    whole: String(readings.whole),
    decimal: oneWayText(formatDecimal(readings.decimal, places, language), DEPTH_RANGE),
  });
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
  // A species typed while the list was full: said until the list changes.
  const [speciesRefused, setSpeciesRefused] = useState(false);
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
      <Field id="sv-as-spot-name" label={text('formName')} error={errors.name && text('formNameRequired')}>
        {(control) => (
          <Input
            autoFocus
            maxLength={NAME_MAX}
            placeholder={text('formNamePlaceholder')}
            value={values.name}
            onChange={(event) => set({ name: event.target.value })}
            {...control}
          />
        )}
      </Field>
      <div className="sv-as-form-row">
        <Field
          id="sv-as-spot-lat"
          label={text('formLat')}
          error={numberError(errors.lat, LAT_RANGE_TEXT, values.lat, language)}
        >
          {(control) => (
            <NumberInput
              step={POSITION_STEP}
              min={-90}
              max={90}
              value={values.lat}
              onChange={(lat) => set({ lat })}
              {...control}
            />
          )}
        </Field>
        <Field
          id="sv-as-spot-lon"
          label={text('formLon')}
          error={numberError(errors.lon, LON_RANGE_TEXT, values.lon, language)}
        >
          {(control) => (
            <NumberInput
              step={POSITION_STEP}
              min={-180}
              max={180}
              value={values.lon}
              onChange={(lon) => set({ lon })}
              {...control}
            />
          )}
        </Field>
      </div>
      <Field
        id="sv-as-spot-species"
        label={text('formSpecies')}
        error={
          speciesRefused
            ? assistantText('formSpeciesFull', language, { max: String(SPECIES_MAX) })
            : undefined
        }
      >
        {(control) => (
          <TagInput
            tags={values.species}
            onChange={(species) => {
              setSpeciesRefused(false);
              set({ species });
            }}
            // `addTag` refuses a new species only when the list is full, which a paste can
            // have filled in the same step.
            onRefuse={() => setSpeciesRefused(true)}
            suggestions={SPECIES_SUGGESTIONS[language]}
            addTag={addTag}
            maxLength={TAG_MAX}
            placeholder={text('formSpeciesPlaceholder')}
            removeLabel={(tag) => `${text('remove')} ${tag}`}
            {...control}
          />
        )}
      </Field>
      <div className="sv-as-form-row">
        <Field
          id="sv-as-spot-depth"
          label={text('formDepth')}
          error={numberError(errors.depthM, DEPTH_RANGE_TEXT, values.depthM, language)}
        >
          {(control) => (
            <NumberInput
              min={0}
              max={DEPTH_MAX}
              value={values.depthM}
              onChange={(depthM) => set({ depthM })}
              {...control}
            />
          )}
        </Field>
        <div className="tw-flex tw-min-w-0 tw-flex-1 tw-flex-col tw-gap-1.5">
          <div className="tw-text-[13px] tw-font-medium">{text('formRating')}</div>
          <Stars language={language} rating={values.rating} onChange={(rating) => set({ rating })} />
        </div>
      </div>
      <Field id="sv-as-spot-note" label={text('formNote')}>
        {(control) => (
          <TextArea
            rows={3}
            maxLength={NOTE_MAX}
            placeholder={text('formNotePlaceholder')}
            value={values.note}
            onChange={(event) => set({ note: event.target.value })}
            {...control}
          />
        )}
      </Field>
    </form>
  );
}
