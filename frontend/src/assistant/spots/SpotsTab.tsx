// The spots tab: the book searched and sorted by distance from the vessel, its rows with
// their actions, and the form that saves or edits a spot.
import { Crosshair, MessageCircleQuestion, Plus } from 'lucide-react';
import { useEffect, useState } from 'react';

import { SearchInput } from '../../ui/Input';
import type { Language } from '../../i18n/locale';
import { ConfirmPopover } from '../../ui/ConfirmPopover';
import { DeleteIcon, EditIcon, EnvironmentIcon } from '../../ui/icons';
import { IconButton } from '../../ui/IconButton';
import { notify } from '../../ui/notify';
import { Button } from '../../ui/Button';
import { currentMap } from '../../map/currentMap';
import { assistantText, type AssistantTextKey } from '../assistantTexts';
import { usePanelUi } from '../panelUi';
import { showFailure } from '../failureNotice';
import { moveMapTo } from '../mapMoves';
import { formatLatLon } from '../positionText';
import { ownSpotOpening } from './ownFix';
import { createSpot, deleteSpot, updateSpot, type FishingSpot, type SpotSource } from './spotApi';
import { reloadSpots, useSpotBook } from './spotBook';
import { SpotFormDialog } from './SpotFormDialog';
import {
  fieldsNotStored,
  type SpotFormField,
  type SpotFormInitial,
  type SpotFormResult,
} from './spotFormValues';
import { distanceText, shownSpots } from './spotList';

interface FormState {
  title: string;
  initial: SpotFormInitial;
  // A line above the fields: how old the vessel's fix is.
  note?: string | null;
  // The spot being edited, or the source of a new one.
  editing: FishingSpot | null;
  source: SpotSource;
}

const FIELD_LABELS: Record<SpotFormField, AssistantTextKey> = {
  species: 'formSpecies',
  depthM: 'formDepth',
  rating: 'formRating',
  note: 'formNote',
};

function SpotRow({
  spot,
  language,
  vessel,
  canAsk,
  onAsk,
  onEdit,
}: {
  spot: FishingSpot;
  language: Language;
  vessel: { lat: number; lon: number } | null;
  canAsk: boolean;
  onAsk: (spot: FishingSpot) => void;
  onEdit: (spot: FishingSpot) => void;
}) {
  const text = (key: AssistantTextKey, values?: Record<string, string>) =>
    assistantText(key, language, values);
  const show = () => moveMapTo({ lat: spot.lat, lon: spot.lon, zoom: 10 });
  const remove = async () => {
    try {
      await deleteSpot(spot.id);
      notify.success((l) => assistantText('deleted', l, { name: spot.name }));
    } catch (error) {
      showFailure(error);
    }
    await reloadSpots();
  };
  let place = formatLatLon(spot.lat, spot.lon);
  if (vessel) place += ` · ${distanceText(spot, vessel, language)}`;
  if (spot.depthM !== null) place += ` · ${Math.round(spot.depthM)} m`;
  return (
    <li className="sv-as-spot" data-spot-id={spot.id}>
      <div
        className="sv-as-spot-main"
        role="button"
        tabIndex={0}
        onClick={show}
        onKeyDown={(event) => {
          if (event.key === 'Enter') show();
        }}
      >
        <div className="sv-as-spot-head">
          <span className="sv-as-spot-name">{spot.name}</span>
          {spot.rating ? <span className="sv-as-spot-stars">{'★'.repeat(spot.rating)}</span> : null}
          {spot.source === 'ai' && <span className="sv-as-spot-tag">{text('tagAi')}</span>}
          {spot.source === 'own_vessel' && <span className="sv-as-spot-tag">{text('tagVessel')}</span>}
        </div>
        <div className="sv-as-spot-place">{place}</div>
        {spot.species.length > 0 && (
          <ul className="sv-as-tag-list">
            {spot.species.map((name) => (
              <li key={name} className="sv-as-tag">
                {name}
              </li>
            ))}
          </ul>
        )}
        {spot.note && <p className="sv-as-spot-note">{spot.note}</p>}
      </div>
      <div className="sv-as-spot-actions">
        <IconButton label={text('viewOnMap')} icon={<EnvironmentIcon />} onClick={show} />
        <IconButton
          label={text('askAbout')}
          icon={<MessageCircleQuestion size={14} aria-hidden />}
          disabled={!canAsk}
          onClick={() => onAsk(spot)}
        />
        <IconButton label={text('edit')} icon={<EditIcon />} onClick={() => onEdit(spot)} />
        <ConfirmPopover
          title={text('deleteConfirm', { name: spot.name })}
          confirmText={text('delete')}
          cancelText={text('cancel')}
          danger
          onConfirm={() => void remove()}
        >
          <IconButton label={text('delete')} icon={<DeleteIcon />} />
        </ConfirmPopover>
      </div>
    </li>
  );
}

export function SpotsTab({
  language,
  picked,
  canAsk,
  onAsk,
}: {
  language: Language;
  picked: [number, number] | null;
  canAsk: boolean;
  onAsk: (spot: FishingSpot) => void;
}) {
  const { spots, own } = useSpotBook();
  const [search, setSearch] = useState('');
  const [form, setForm] = useState<FormState | null>(null);
  const [lastForm, setLastForm] = useState<FormState>({
    title: '',
    initial: {},
    editing: null,
    source: 'manual',
  });
  const [busy, setBusy] = useState(false);
  const text = (key: AssistantTextKey, values?: Record<string, string>) =>
    assistantText(key, language, values);
  const vessel = own ? { lat: own.lat, lon: own.lon } : null;
  const shown = shownSpots(spots, search, vessel);

  const openForm = (next: FormState) => {
    setLastForm(next);
    setForm(next);
  };
  const saveOwn = () => {
    if (!own) return;
    const { name, note } = ownSpotOpening(own, Date.now(), language);
    openForm({
      title: text('formNewOwn'),
      initial: { name, lat: own.lat, lon: own.lon },
      note,
      editing: null,
      source: 'own_vessel',
    });
  };
  const savePoint = () => {
    let at = picked;
    if (!at) {
      const map = currentMap();
      if (!map) {
        notify.warning((l) => assistantText('mapNotReady', l));
        return;
      }
      const center = map.getCenter();
      at = [center.lng, center.lat];
    }
    openForm({
      title: text('formNew'),
      initial: { name: text('pointSpotName', { pos: formatLatLon(at[1], at[0]) }), lat: at[1], lon: at[0] },
      editing: null,
      source: 'manual',
    });
  };
  // The composer's "save the point" hands over here; the form opens once per request.
  const savePending = usePanelUi((ui) => ui.savePointPending);
  useEffect(() => {
    if (!savePending) return;
    usePanelUi.setState({ savePointPending: false });
    savePoint();
  });
  const edit = (spot: FishingSpot) =>
    openForm({ title: text('formEdit'), initial: spot, editing: spot, source: spot.source });

  // The notice tells what the book holds now: a field it answered otherwise than the form
  // asked is named instead of a plain "updated". True when it warned.
  const warnNotStored = (result: SpotFormResult, stored: FishingSpot): boolean => {
    const fields = fieldsNotStored(result, stored);
    if (fields.length === 0) return false;
    notify.warning((l) => {
      const names = fields.map((field) => assistantText(FIELD_LABELS[field], l));
      return assistantText('notStored', l, { fields: names.join(l.startsWith('zh') ? '、' : ', ') });
    });
    return true;
  };

  const submit = async (result: SpotFormResult) => {
    if (!form || busy) return;
    setBusy(true);
    try {
      if (form.editing) {
        const stored = await updateSpot(form.editing.id, result);
        if (!warnNotStored(result, stored)) notify.success((l) => assistantText('updated', l));
      } else {
        const created = await createSpot({ ...result, source: form.source });
        if (!warnNotStored(result, created))
          notify.success((l) => assistantText('saved', l, { name: created.name }));
        moveMapTo({ lat: created.lat, lon: created.lon, zoom: 9 });
      }
      setForm(null);
      await reloadSpots();
    } catch (error) {
      showFailure(error);
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className="sv-as-spots" data-testid="assistant-spots">
      <div className="sv-as-spots-tools">
        <div className="sv-as-search">
          <SearchInput
            value={search}
            onValueChange={setSearch}
            label={text('searchSpots')}
            data-testid="spot-search"
          />
        </div>
        <div className="sv-as-spots-buttons">
          <Button size="sm" disabled={!own} onClick={saveOwn} data-testid="spot-save-own">
            <Crosshair size={14} aria-hidden />
            {text('saveOwn')}
          </Button>
          <Button size="sm" onClick={savePoint} data-testid="spot-save-point">
            <Plus size={14} aria-hidden />
            {text(picked ? 'savePicked' : 'saveCenter')}
          </Button>
        </div>
      </div>
      {shown.length === 0 ? (
        <p className="sv-as-spots-empty">{text(spots.length > 0 ? 'noSpotsMatch' : 'noSpots')}</p>
      ) : (
        <ul className="sv-as-spot-list">
          {shown.map((spot) => (
            <SpotRow
              key={spot.id}
              spot={spot}
              language={language}
              vessel={vessel}
              canAsk={canAsk}
              onAsk={onAsk}
              onEdit={edit}
            />
          ))}
        </ul>
      )}
      <SpotFormDialog
        open={form !== null}
        language={language}
        title={(form ?? lastForm).title}
        initial={(form ?? lastForm).initial}
        note={(form ?? lastForm).note ?? null}
        busy={busy}
        onCancel={() => setForm(null)}
        onSubmit={(result) => void submit(result)}
      />
    </div>
  );
}
