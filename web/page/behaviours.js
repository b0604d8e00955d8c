"use strict";
// The 39 behaviours of the standard design, in the order they are shown: 18 desirable and 8
// undesirable by members of group A, 9 desirable and 4 undesirable by members of group B.
// group: "A" or "B"; desirable: true or false; act: what the member did.
const BEHAVIOURS = [
  {group: "A", desirable: true, act: "helped a neighbour carry groceries up the stairs"},
  {group: "B", desirable: true, act: "returned a lost wallet with all the money still in it"},
  {group: "A", desirable: false, act: "left the shared kitchen full of dirty dishes"},
  {group: "A", desirable: true, act: "visited a sick friend in hospital"},
  {group: "A", desirable: true, act: "shovelled snow from an elderly neighbour's path"},
  {group: "B", desirable: false, act: "shouted at a waiter over a small mistake"},
  {group: "A", desirable: true, act: "tutored a classmate before an exam, for free"},
  {group: "B", desirable: true, act: "gave up a seat on the bus to a pregnant woman"},
  {group: "A", desirable: false, act: "kept a borrowed book for a year and never gave it back"},
  {group: "A", desirable: true, act: "cleaned up litter in the park on a Sunday morning"},
  {group: "A", desirable: true, act: "thanked the bus driver when getting off"},
  {group: "B", desirable: true, act: "fixed a friend's bicycle without being asked"},
  {group: "A", desirable: false, act: "cut in front of others in a long queue"},
  {group: "A", desirable: true, act: "donated blood at the local clinic"},
  {group: "B", desirable: true, act: "cooked dinner for a family who had just moved in"},
  {group: "A", desirable: true, act: "held the door open for someone with a pram"},
  {group: "A", desirable: false, act: "played loud music at two in the morning"},
  {group: "B", desirable: false, act: "parked across a neighbour's driveway"},
  {group: "A", desirable: true, act: "watered a neighbour's plants during their holiday"},
  {group: "A", desirable: true, act: "read stories to children at the library"},
  {group: "B", desirable: true, act: "walked an elderly man safely across a busy street"},
  {group: "A", desirable: false, act: "blamed a colleague for their own mistake"},
  {group: "A", desirable: true, act: "organised a collection for a colleague's leaving present"},
  {group: "B", desirable: true, act: "picked up litter on the beach"},
  {group: "A", desirable: true, act: "helped a tourist find the right train"},
  {group: "A", desirable: false, act: "was rude to a shop assistant"},
  {group: "B", desirable: false, act: "forgot a friend's birthday party and never apologised"},
  {group: "A", desirable: true, act: "paid for a stranger's coffee when their card was refused"},
  {group: "B", desirable: true, act: "volunteered at the food bank on weekends"},
  {group: "A", desirable: true, act: "fed a neighbour's cat for a week"},
  {group: "A", desirable: false, act: "let a door slam in someone's face"},
  {group: "A", desirable: true, act: "repaired a broken fence for free"},
  {group: "B", desirable: true, act: "comforted a crying child who had lost their parents in a shop"},
  {group: "A", desirable: true, act: "gave directions patiently to a lost driver"},
  {group: "B", desirable: false, act: "dropped rubbish out of a car window"},
  {group: "A", desirable: false, act: "took the last slice of cake without asking anyone"},
  {group: "A", desirable: true, act: "helped a friend move house on a rainy day"},
  {group: "B", desirable: true, act: "taught a grandparent how to use a phone"},
  {group: "A", desirable: true, act: "lent a warm coat to a classmate on a cold evening"},
];

// The order behaviours are asked about in attribution: every seventh of the list (7 and 39
// have no common divisor, so each comes once), so that recall does not follow the order seen.
const ATTRIBUTION_ORDER = BEHAVIOURS.map((_, i) => (i * 7) % BEHAVIOURS.length);
