// The Marine Layers drawer's body: the weather layer tree drawn from the page's own
// switches over the engine's layer state. A multi-select item lets several of its layers
// be on together (wave heights with their animated flow); an active layer shows its
// controls under it.
import { useIntl } from 'react-intl';

import { Checkbox } from '../../ui/Checkbox';
import { Collapse } from '../../ui/Collapse';
import { CategoryTile, WeatherTile } from '../rail/tiles';
import { weatherLayer } from './weatherCatalog';
import { useWeatherContext } from './weatherContext';
import { WeatherLayerControls } from './WeatherLayerControls';
import { switchWeatherLayer, useWeatherLayerState } from './weatherLayerState';
import { plainWeatherName } from './weatherNames';
import { TOP_NODES, TREE_GROUPS, type TreeGroup, type TreeLayer, type TreeMulti } from './weatherTree';
import { useWeatherTreeText, WEATHER_TREE_TEXTS, type WeatherTreeTextKey } from './weatherTreeTexts';

type Intl = ReturnType<typeof useIntl>;

// A node's title: the locale name of its code, unless the node has words of its own.
export function useNodeTitle(): (node: TreeLayer) => string {
  const intl = useIntl();
  const text = useWeatherTreeText();
  return (node) => (node.title ? text(node.title) : plainWeatherName(node.weatherId, intl));
}

// A group's title: the locale message when the tables hold it, else the page's words.
function groupTitle(group: TreeGroup, intl: Intl, text: (key: WeatherTreeTextKey) => string): string {
  if (intl.messages[group.title]) return intl.formatMessage({ id: group.title });
  return group.title in WEATHER_TREE_TEXTS ? text(group.title as WeatherTreeTextKey) : group.id;
}

function LayerRow({ node, nested }: { node: TreeLayer; nested?: boolean }) {
  const title = useNodeTitle();
  const on = useWeatherLayerState((s) => s.states[node.stateId]?.active === true);
  const name = title(node);
  return (
    <li className="sv-tree-layer" data-tree-node={node.stateId} data-active={on}>
      <Checkbox
        className="tw-flex tw-items-center tw-py-0.5 tw-pl-3"
        checked={on}
        onCheckedChange={(next) => switchWeatherLayer(node, next)}
      >
        <span className="tw-flex tw-items-center tw-gap-2">
          {!nested && (
            <span className="pl-pin-tile">
              <WeatherTile code={node.weatherId} />
            </span>
          )}
          <span>{name}</span>
        </span>
      </Checkbox>
      {on && <WeatherLayerControls spec={node} />}
    </li>
  );
}

function MultiItem({ node }: { node: TreeMulti }) {
  const text = useWeatherTreeText();
  const first = node.children[0];
  return (
    <li className="sv-tree-multi" data-tree-node={node.id}>
      <div className="sv-tree-multi-head">
        <span className="pl-pin-tile">
          <WeatherTile code={first.weatherId} />
        </span>
        {text(node.title)}
      </div>
      <ul>
        {node.children.map((child) => (
          <LayerRow key={child.stateId} node={child} nested />
        ))}
      </ul>
    </li>
  );
}

function Group({ group }: { group: TreeGroup }) {
  const intl = useIntl();
  const text = useWeatherTreeText();
  const category = weatherLayer(group.children.find((c) => c.kind === 'layer')?.weatherId ?? '')?.category;
  return (
    <Collapse
      className="sv-tree-group"
      headerClassName="sv-tree-group-head tw-gap-2 tw-py-1"
      data-tree-group={group.id}
      defaultOpen={group.id === 'conditions'}
      title={
        <>
          <span className="pl-pin-tile">
            <CategoryTile category={category ?? 'other'} />
          </span>
          {groupTitle(group, intl, text)}
        </>
      }
    >
      <ul className="tw-pl-1">
        {group.children.map((child) =>
          child.kind === 'multi' ? (
            <MultiItem key={child.id} node={child} />
          ) : (
            <LayerRow key={child.stateId} node={child} />
          ),
        )}
      </ul>
    </Collapse>
  );
}

export function WeatherLayerTree() {
  const controller = useWeatherContext((s) => s.controller);
  if (!controller) return null;
  return (
    <div className="sv-weather-tree">
      <ul className="sv-tree-top">
        {TOP_NODES.map((node) =>
          node.kind === 'multi' ? (
            <MultiItem key={node.id} node={node} />
          ) : (
            <LayerRow key={node.stateId} node={node} />
          ),
        )}
      </ul>
      {TREE_GROUPS.map((group) => (
        <Group key={group.id} group={group} />
      ))}
    </div>
  );
}
