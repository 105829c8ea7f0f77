// The terms of use in the languages they are written in; Thai readers get the English
// text with a note until the Thai version is ready.
import type { Language } from '../i18n/locale';

export type Paragraph = string | string[];

export interface TermsSection {
  id: string;
  heading: string;
  body: Paragraph[];
}

export interface TermsDocument {
  title: string;
  effective: string;
  notice?: string;
  intro: string;
  sections: TermsSection[];
}

export const SECTION_IDS = [
  'accept',
  'service',
  'navigation',
  'forecast',
  'law',
  'account',
  'prohibited',
  'privacy',
  'third-party',
  'ip',
  'liability',
  'termination',
  'changes',
  'governing-law',
  'contact',
] as const;

type Sections = Record<(typeof SECTION_IDS)[number], [string, ...Paragraph[]]>;

function document(head: Omit<TermsDocument, 'sections'>, sections: Sections): TermsDocument {
  return {
    ...head,
    sections: SECTION_IDS.map((id) => {
      const [heading, ...body] = sections[id];
      return { id, heading, body };
    }),
  };
}

const EN = document(
  {
    title: 'Pelora Terms of Use',
    effective: 'Effective 1 November 2026',
    intro:
      'These terms govern your use of Solvane Pelora, the desktop chart application for fishing vessels, and the online services it connects to (your account, sea weather, ship positions and the AI assistant). Please read them before you sign in.',
  },
  {
    accept: [
      '1. Accepting these terms',
      'By creating an account, signing in or using Pelora you agree to these terms. If you use Pelora for a company or a vessel owner, you confirm that you may accept them on their behalf.',
    ],
    service: [
      '2. The service',
      'Pelora shows charts, your own position from the vessel’s GPS, ships received over AIS, sea weather and fishing information, and lets you keep a spot book and talk to an AI assistant. Some features need an internet or VSAT connection; charts you have saved keep working offline.',
    ],
    navigation: [
      '3. Not a substitute for safe navigation',
      'Pelora is an aid. It is not a certified electronic chart display (ECDIS) and does not replace official charts, a proper lookout, radar, or the judgement of the master.',
      [
        'Always keep a lookout and follow the collision regulations.',
        'Positions from GPS and AIS can be late, wrong or missing; not every vessel sends AIS.',
        'Depths and coastlines on the charts may be out of date.',
      ],
    ],
    forecast: [
      '4. Weather and sea forecasts',
      'Forecasts of wind, waves, currents and temperature are model results and can be wrong. Before you leave port and while at sea, check the official warnings of the national weather service and the coast guard. Never stay at sea or go out only because Pelora shows calm weather.',
    ],
    law: [
      '5. Fishing rules and borders',
      'You are responsible for fishing only where and when it is allowed, for respecting maritime borders, protected areas and seasons, and for keeping the logbooks and licences the authorities require. Zones shown in Pelora are a help and may not be complete or current.',
    ],
    account: [
      '6. Your account',
      'Keep your password secret and do not share your account. Tell us at once if you think someone else uses it. Signing in on a new computer may sign out another one. You are responsible for what is done with your account.',
    ],
    prohibited: [
      '7. What you must not do',
      [
        'Use Pelora for anything illegal, including illegal, unreported or unregulated fishing.',
        'Try to break into, overload or copy our services or other users’ data.',
        'Sell, rent or pass on access to the online services without our written consent.',
        'Send false AIS data or use Pelora to hide a vessel’s position.',
      ],
    ],
    privacy: [
      '8. Your data',
      'Your own position, tracks and spot book are stored on your computer. We store your account details and what you send to our online services (for example questions to the assistant) to provide those services. We do not sell your data. The privacy notice on our website explains the details and your rights.',
    ],
    'third-party': [
      '9. Data from others',
      'Charts, weather models, satellite data and AIS messages come from third parties under their own licences. We pass them on as they are and cannot guarantee them.',
    ],
    ip: [
      '10. Ownership',
      'Pelora, its maps and its texts belong to Solvane or its licensors. You receive a personal, non-exclusive licence to use the application on your vessel’s computers. What you enter remains yours.',
    ],
    liability: [
      '11. Liability',
      'Pelora is provided “as is”. As far as the law allows, we are not liable for loss of catch, damage to a vessel, injury or any other loss that follows from relying on Pelora, from service interruptions or from wrong data. Nothing in these terms limits liability that the law does not allow to be limited.',
    ],
    termination: [
      '12. Ending the use',
      'You may stop using Pelora and close your account at any time. We may suspend or close an account that breaks these terms, after a warning where that is reasonable.',
    ],
    changes: [
      '13. Changes to these terms',
      'We may update these terms. The application will ask you to accept a new version before you sign in again; the effective date at the top shows which version applies.',
    ],
    'governing-law': [
      '14. Governing law',
      'These terms are governed by the law of the country where you registered your account, unless mandatory consumer law says otherwise. Disputes go to the competent courts of that country.',
    ],
    contact: [
      '15. Contact',
      'Questions about these terms: support@solvane.example, or through the help page on our website.',
    ],
  },
);

const VI = document(
  {
    title: 'Điều khoản sử dụng Pelora',
    effective: 'Có hiệu lực từ ngày 1 tháng 11 năm 2026',
    intro:
      'Các điều khoản này áp dụng khi bạn dùng Solvane Pelora, ứng dụng hải đồ trên máy tính dành cho tàu cá, và các dịch vụ trực tuyến mà ứng dụng kết nối (tài khoản, thời tiết biển, vị trí tàu thuyền và Trợ lý AI). Vui lòng đọc kỹ trước khi đăng nhập.',
  },
  {
    accept: [
      '1. Đồng ý với điều khoản',
      'Khi tạo tài khoản, đăng nhập hoặc sử dụng Pelora, bạn đồng ý với các điều khoản này. Nếu bạn dùng Pelora cho một công ty hoặc chủ tàu, bạn xác nhận mình có quyền đồng ý thay cho họ.',
    ],
    service: [
      '2. Dịch vụ',
      'Pelora hiển thị hải đồ, vị trí tàu của bạn từ GPS, tàu thuyền nhận qua AIS, thời tiết biển và thông tin nghề cá; cho phép lưu sổ điểm câu và trò chuyện với Trợ lý AI. Một số tính năng cần kết nối Internet hoặc VSAT; hải đồ đã lưu vẫn dùng được khi không có mạng.',
    ],
    navigation: [
      '3. Không thay thế hàng hải an toàn',
      'Pelora là công cụ hỗ trợ. Đây không phải hệ thống hải đồ điện tử được chứng nhận (ECDIS) và không thay thế hải đồ chính thức, việc cảnh giới, radar hay phán đoán của thuyền trưởng.',
      [
        'Luôn cảnh giới và tuân thủ quy tắc phòng ngừa va chạm trên biển.',
        'Vị trí từ GPS và AIS có thể chậm, sai hoặc thiếu; không phải tàu nào cũng phát AIS.',
        'Độ sâu và đường bờ trên hải đồ có thể chưa được cập nhật.',
      ],
    ],
    forecast: [
      '4. Dự báo thời tiết và biển',
      'Dự báo gió, sóng, dòng chảy và nhiệt độ là kết quả của mô hình và có thể sai. Trước khi rời bến và khi đang trên biển, hãy theo dõi cảnh báo chính thức của cơ quan khí tượng và lực lượng biên phòng, cảnh sát biển. Đừng ra khơi hay ở lại trên biển chỉ vì Pelora cho thấy biển êm.',
    ],
    law: [
      '5. Quy định nghề cá và ranh giới',
      'Bạn chịu trách nhiệm chỉ khai thác ở vùng và thời gian được phép, tôn trọng ranh giới trên biển, khu bảo tồn và mùa cấm, và ghi nhật ký, giữ giấy phép theo yêu cầu của cơ quan chức năng. Các vùng hiển thị trong Pelora chỉ để tham khảo và có thể chưa đầy đủ hoặc chưa mới nhất.',
    ],
    account: [
      '6. Tài khoản của bạn',
      'Giữ bí mật mật khẩu và không dùng chung tài khoản. Báo ngay cho chúng tôi nếu bạn nghi người khác đang dùng tài khoản của mình. Đăng nhập trên máy mới có thể đăng xuất máy khác. Bạn chịu trách nhiệm về mọi việc làm bằng tài khoản của mình.',
    ],
    prohibited: [
      '7. Những việc không được làm',
      [
        'Dùng Pelora vào việc trái pháp luật, kể cả khai thác hải sản bất hợp pháp, không báo cáo và không theo quy định (IUU).',
        'Tìm cách xâm nhập, làm quá tải hoặc sao chép dịch vụ hay dữ liệu của người dùng khác.',
        'Bán, cho thuê hoặc chuyển quyền truy cập dịch vụ trực tuyến khi chưa có đồng ý bằng văn bản của chúng tôi.',
        'Phát dữ liệu AIS sai hoặc dùng Pelora để che giấu vị trí tàu.',
      ],
    ],
    privacy: [
      '8. Dữ liệu của bạn',
      'Vị trí, hải trình và sổ điểm câu của bạn được lưu trên máy tính của bạn. Chúng tôi lưu thông tin tài khoản và những gì bạn gửi tới dịch vụ trực tuyến (ví dụ câu hỏi cho Trợ lý AI) để cung cấp các dịch vụ đó. Chúng tôi không bán dữ liệu của bạn. Thông báo về quyền riêng tư trên trang web giải thích chi tiết và quyền của bạn.',
    ],
    'third-party': [
      '9. Dữ liệu từ bên thứ ba',
      'Hải đồ, mô hình thời tiết, dữ liệu vệ tinh và bản tin AIS đến từ bên thứ ba theo giấy phép riêng của họ. Chúng tôi cung cấp lại đúng như nhận được và không thể bảo đảm tính chính xác của chúng.',
    ],
    ip: [
      '10. Quyền sở hữu',
      'Pelora, bản đồ và nội dung trong ứng dụng thuộc về Solvane hoặc bên cấp phép. Bạn được cấp quyền cá nhân, không độc quyền để dùng ứng dụng trên máy tính của tàu. Dữ liệu bạn nhập vẫn là của bạn.',
    ],
    liability: [
      '11. Trách nhiệm',
      'Pelora được cung cấp “nguyên trạng”. Trong phạm vi pháp luật cho phép, chúng tôi không chịu trách nhiệm về mất sản lượng, hư hại tàu, thương tích hay thiệt hại khác phát sinh từ việc dựa vào Pelora, từ gián đoạn dịch vụ hoặc từ dữ liệu sai. Điều khoản này không giới hạn trách nhiệm mà pháp luật không cho phép giới hạn.',
    ],
    termination: [
      '12. Ngừng sử dụng',
      'Bạn có thể ngừng dùng Pelora và đóng tài khoản bất cứ lúc nào. Chúng tôi có thể tạm khóa hoặc đóng tài khoản vi phạm các điều khoản này, có báo trước khi hợp lý.',
    ],
    changes: [
      '13. Thay đổi điều khoản',
      'Chúng tôi có thể cập nhật các điều khoản này. Ứng dụng sẽ đề nghị bạn đồng ý phiên bản mới trước khi đăng nhập lại; ngày hiệu lực ở đầu trang cho biết phiên bản đang áp dụng.',
    ],
    'governing-law': [
      '14. Luật áp dụng',
      'Các điều khoản này tuân theo pháp luật của quốc gia nơi bạn đăng ký tài khoản, trừ khi luật bảo vệ người tiêu dùng bắt buộc quy định khác. Tranh chấp do toà án có thẩm quyền của quốc gia đó giải quyết.',
    ],
    contact: [
      '15. Liên hệ',
      'Câu hỏi về các điều khoản này: support@solvane.example, hoặc qua trang trợ giúp trên trang web của chúng tôi.',
    ],
  },
);

const ZH_CN = document(
  {
    title: 'Pelora 使用条款',
    effective: '自 2026 年 11 月 1 日起生效',
    intro:
      '本条款适用于您使用 Solvane Pelora（面向渔船的桌面海图应用）及其连接的在线服务（账户、海上天气、船舶位置和 AI 助手）。请在登录前仔细阅读。',
  },
  {
    accept: [
      '1. 接受条款',
      '创建账户、登录或使用 Pelora，即表示您同意本条款。如您代表公司或船东使用 Pelora，您确认有权代其接受本条款。',
    ],
    service: [
      '2. 服务内容',
      'Pelora 显示海图、来自本船 GPS 的位置、通过 AIS 接收的船舶、海上天气和渔业信息，并提供钓点簿和 AI 助手。部分功能需要互联网或 VSAT 连接；已保存的海图可离线使用。',
    ],
    navigation: [
      '3. 不能替代安全航行',
      'Pelora 仅为辅助工具，不是经认证的电子海图显示与信息系统（ECDIS），不能替代官方海图、瞭望、雷达或船长的判断。',
      [
        '请始终保持瞭望，遵守海上避碰规则。',
        'GPS 和 AIS 位置可能延迟、错误或缺失；并非所有船舶都发送 AIS。',
        '海图上的水深和海岸线可能已过时。',
      ],
    ],
    forecast: [
      '4. 天气和海况预报',
      '风、浪、海流和温度预报是模型计算结果，可能有误。出港前和海上作业期间，请关注国家气象部门和海事、海警部门发布的官方预警。切勿仅因 Pelora 显示风平浪静就出海或留在海上。',
    ],
    law: [
      '5. 渔业法规与边界',
      '您有责任只在允许的海域和时间作业，遵守海上边界、保护区和休渔期，并按主管部门要求填写渔捞日志、持有许可证。Pelora 中显示的区域仅供参考，可能不完整或未及时更新。',
    ],
    account: [
      '6. 您的账户',
      '请妥善保管密码，不要与他人共用账户。如怀疑他人使用您的账户，请立即通知我们。在新电脑上登录可能会使另一台电脑退出登录。您对使用您账户进行的一切行为负责。',
    ],
    prohibited: [
      '7. 禁止行为',
      [
        '将 Pelora 用于任何违法活动，包括非法、不报告和不受管制的捕捞。',
        '试图入侵、超载或复制我们的服务或其他用户的数据。',
        '未经我们书面同意，出售、出租或转让在线服务的访问权。',
        '发送虚假 AIS 数据或利用 Pelora 隐藏船舶位置。',
      ],
    ],
    privacy: [
      '8. 您的数据',
      '您的位置、航迹和钓点簿保存在您的电脑上。为提供在线服务，我们保存您的账户信息以及您发送给在线服务的内容（例如向 AI 助手提出的问题）。我们不出售您的数据。详情及您的权利请见网站上的隐私声明。',
    ],
    'third-party': [
      '9. 第三方数据',
      '海图、天气模型、卫星数据和 AIS 报文来自第三方，并受其各自许可约束。我们按原样提供，无法保证其准确性。',
    ],
    ip: [
      '10. 知识产权',
      'Pelora 及其地图和文字归 Solvane 或其许可方所有。您获得在本船电脑上使用本应用的个人、非独占许可。您输入的内容仍归您所有。',
    ],
    liability: [
      '11. 责任限制',
      'Pelora 按“现状”提供。在法律允许的范围内，对于因依赖 Pelora、服务中断或数据错误而导致的渔获损失、船舶损坏、人身伤害或其他损失，我们不承担责任。本条款不限制法律不允许限制的责任。',
    ],
    termination: [
      '12. 终止使用',
      '您可随时停止使用 Pelora 并注销账户。对于违反本条款的账户，我们可以在合理情况下先行警告后暂停或关闭。',
    ],
    changes: [
      '13. 条款变更',
      '我们可能更新本条款。新版本生效后，应用会在您再次登录前请您接受；页首的生效日期表明适用的版本。',
    ],
    'governing-law': [
      '14. 适用法律',
      '本条款受您注册账户所在国家的法律管辖，强制性消费者保护法另有规定的除外。争议由该国有管辖权的法院处理。',
    ],
    contact: [
      '15. 联系我们',
      '有关本条款的问题，请发送邮件至 support@solvane.example，或通过我们网站的帮助页面联系。',
    ],
  },
);

const ZH_TW = document(
  {
    title: 'Pelora 使用條款',
    effective: '自 2026 年 11 月 1 日起生效',
    intro:
      '本條款適用於您使用 Solvane Pelora（為漁船設計的桌面海圖應用程式）及其連接的線上服務（帳戶、海上天氣、船舶位置和 AI 助理）。請在登入前仔細閱讀。',
  },
  {
    accept: [
      '1. 接受條款',
      '建立帳戶、登入或使用 Pelora，即表示您同意本條款。如您代表公司或船東使用 Pelora，您確認有權代其接受本條款。',
    ],
    service: [
      '2. 服務內容',
      'Pelora 顯示海圖、來自本船 GPS 的位置、透過 AIS 接收的船舶、海上天氣和漁業資訊，並提供釣點簿和 AI 助理。部分功能需要網際網路或 VSAT 連線；已儲存的海圖可離線使用。',
    ],
    navigation: [
      '3. 不能取代安全航行',
      'Pelora 僅為輔助工具，不是經認證的電子海圖顯示與資訊系統（ECDIS），不能取代官方海圖、瞭望、雷達或船長的判斷。',
      [
        '請始終保持瞭望，遵守海上避碰規則。',
        'GPS 和 AIS 位置可能延遲、錯誤或缺漏；並非所有船舶都發送 AIS。',
        '海圖上的水深和海岸線可能已過時。',
      ],
    ],
    forecast: [
      '4. 天氣和海況預報',
      '風、浪、海流和溫度預報是模式計算結果，可能有誤。出港前和海上作業期間，請留意氣象機關與海巡單位發布的官方警報。切勿僅因 Pelora 顯示風平浪靜就出海或留在海上。',
    ],
    law: [
      '5. 漁業法規與邊界',
      '您有責任只在允許的海域和時間作業，遵守海上邊界、保護區和禁漁期，並依主管機關要求填寫漁撈日誌、持有執照。Pelora 中顯示的區域僅供參考，可能不完整或未即時更新。',
    ],
    account: [
      '6. 您的帳戶',
      '請妥善保管密碼，不要與他人共用帳戶。如懷疑他人使用您的帳戶，請立即通知我們。在新電腦上登入可能會使另一台電腦登出。您對使用您帳戶進行的一切行為負責。',
    ],
    prohibited: [
      '7. 禁止行為',
      [
        '將 Pelora 用於任何違法活動，包括非法、未報告及不受規範的漁撈。',
        '試圖入侵、超載或複製我們的服務或其他使用者的資料。',
        '未經我們書面同意，出售、出租或轉讓線上服務的存取權。',
        '發送不實 AIS 資料或利用 Pelora 隱藏船舶位置。',
      ],
    ],
    privacy: [
      '8. 您的資料',
      '您的位置、航跡和釣點簿儲存在您的電腦上。為提供線上服務，我們儲存您的帳戶資料以及您傳送給線上服務的內容（例如向 AI 助理提出的問題）。我們不出售您的資料。詳情及您的權利請見網站上的隱私權聲明。',
    ],
    'third-party': [
      '9. 第三方資料',
      '海圖、天氣模式、衛星資料和 AIS 訊息來自第三方，並受其各自授權約束。我們依原樣提供，無法保證其正確性。',
    ],
    ip: [
      '10. 智慧財產權',
      'Pelora 及其地圖和文字歸 Solvane 或其授權方所有。您獲得在本船電腦上使用本應用程式的個人、非專屬授權。您輸入的內容仍歸您所有。',
    ],
    liability: [
      '11. 責任限制',
      'Pelora 依「現況」提供。在法律允許的範圍內，對於因依賴 Pelora、服務中斷或資料錯誤而導致的漁獲損失、船舶損壞、人身傷害或其他損失，我們不負責任。本條款不限制法律不允許限制的責任。',
    ],
    termination: [
      '12. 終止使用',
      '您可隨時停止使用 Pelora 並註銷帳戶。對於違反本條款的帳戶，我們得於合理情況下先行警告後暫停或關閉。',
    ],
    changes: [
      '13. 條款變更',
      '我們可能更新本條款。新版本生效後，應用程式會在您再次登入前請您接受；頁首的生效日期表明適用的版本。',
    ],
    'governing-law': [
      '14. 準據法',
      '本條款受您註冊帳戶所在國家的法律管轄，強制性消費者保護法另有規定者除外。爭議由該國有管轄權的法院處理。',
    ],
    contact: [
      '15. 聯絡我們',
      '有關本條款的問題，請寄信至 support@solvane.example，或透過我們網站的說明頁面聯絡。',
    ],
  },
);

const THAI_NOTICE = 'ข้อกำหนดการใช้งานฉบับภาษาไทยอยู่ระหว่างจัดทำ เอกสารด้านล่างเป็นฉบับภาษาอังกฤษ';

export function termsDocument(language: Language): TermsDocument {
  switch (language) {
    case 'en':
      return EN;
    case 'th':
      return { ...EN, notice: THAI_NOTICE };
    case 'zh-CN':
      return ZH_CN;
    case 'zh-TW':
      return ZH_TW;
    default:
      return VI;
  }
}
