import { Collapse, type CollapseProps } from '../../ui/Collapse';

// A folding part of the AIS tab, every one with the same heading.
export function AisFold(props: Omit<CollapseProps, 'className' | 'headerClassName'>) {
  return (
    <Collapse {...props} className="sv-ais-details" headerClassName="tw-font-semibold tw-text-[#b9cde0]" />
  );
}
